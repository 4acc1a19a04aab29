#pragma once
// The one-line input bar a screen places above the keyboard to write a reply:
// a text view and a "发送" button on white. Return sends too and inserts
// nothing. When the text no longer fits on one line the bar doubles its
// height upwards, and it returns to its first frame when the text fits again.
// Clearing the text, hiding the bar and following the keyboard are the screen's work.

#include <memory>

#include "platform/ui/Button.hpp"
#include "platform/ui/TextView.hpp"

class YcKeyBoardView;

class YcKeyBoardViewDelegate {
public:
    virtual ~YcKeyBoardViewDelegate() = default;
    virtual void keyBoardViewHide(YcKeyBoardView& bar, ui::TextView& textView) = 0;
};

class YcKeyBoardView : public ui::View, public ui::TextViewDelegate {
public:
    void initWithFrame(const gfx::Rect& frame) override;
    // Builds the contents for a bar of the rect's width and height.
    void initTextView(const gfx::Rect& frame);
    void sendText();

    bool textView_shouldChangeTextInRange(ui::TextView& textView, base::text::Range range,
                                          const std::string& text) override;
    void textViewDidChange(ui::TextView& textView) override;

    const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
    const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }
    std::shared_ptr<YcKeyBoardViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<YcKeyBoardViewDelegate> delegate) { delegate_ = std::move(delegate); }
    double textViewWidth() const { return textViewWidth_; }
    bool isChange() const { return isChange_; }
    bool reduce() const { return reduce_; }
    const gfx::Rect& originalKey() const { return originalKey_; }
    const gfx::Rect& originalText() const { return originalText_; }

private:
    bool isChange_ = false;
    bool reduce_ = false;
    std::shared_ptr<ui::TextView> textView_;
    std::shared_ptr<ui::Button> sendButton_;
    std::weak_ptr<YcKeyBoardViewDelegate> delegate_;
    double textViewWidth_ = 0;
    gfx::Rect originalKey_;
    gfx::Rect originalText_;
};
