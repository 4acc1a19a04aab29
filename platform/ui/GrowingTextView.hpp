#pragma once
// An input bar's text view that grows with its text: from `minNumberOfLines`
// lines high up to `maxNumberOfLines`, then it stops growing and the text
// scrolls inside it, the last line in view. The delegate hears each height
// change before and after the frame changes, so the bar around it can grow by
// the same amount. Setting the text in code resizes it too (an emptied bar
// shrinks back) but, like a text view, tells nobody that the text changed.
//
//   auto input = ui::makeView<ui::GrowingTextView>({10, 5, 240, 25});
//   input->setFont(gfx::Font::system(13));
//   input->setMinNumberOfLines(1);
//   input->setMaxNumberOfLines(6);
//   input->setPlaceholder("请输入您的评论!");
//   input->setDelegate(weakSelf<ui::GrowingTextViewDelegate>());

#include <memory>
#include <string>

#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextView.hpp"

namespace ui {

class GrowingTextView;

// Every answer defaults to yes; a delegate overrides only what it cares about.
class GrowingTextViewDelegate {
public:
    virtual ~GrowingTextViewDelegate() = default;
    virtual bool growingTextViewShouldBeginEditing(GrowingTextView&) { return true; }
    virtual void growingTextViewDidBeginEditing(GrowingTextView&) {}
    virtual void growingTextViewDidEndEditing(GrowingTextView&) {}
    virtual bool growingTextView_shouldChangeTextInRange(GrowingTextView&, base::text::Range, const std::string&) {
        return true;
    }
    virtual void growingTextViewDidChange(GrowingTextView&) {}
    // The frame is about to take this height, then has taken it.
    virtual void growingTextView_willChangeHeight(GrowingTextView&, double) {}
    virtual void growingTextView_didChangeHeight(GrowingTextView&, double) {}
};

class GrowingTextView : public View, public TextViewDelegate {
public:
    void initWithFrame(const gfx::Rect& frame) override;

    const std::string& text() const { return textView_->text(); }
    void setText(const std::string& text);
    const gfx::Font& font() const { return textView_->font(); }
    void setFont(const std::optional<gfx::Font>& font);
    void setTextColor(const std::optional<gfx::Color>& color) { textView_->setTextColor(color); }
    ReturnKeyType returnKeyType() const { return textView_->returnKeyType(); }
    void setReturnKeyType(ReturnKeyType type) { textView_->setReturnKeyType(type); }
    // Grey text shown while the text is empty.
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    void setPlaceholderColor(const gfx::Color& color) { placeholderLabel_->setTextColor(color); }

    // At least one; the maximum is never below the minimum.
    int minNumberOfLines() const { return minLines_; }
    void setMinNumberOfLines(int lines);
    int maxNumberOfLines() const { return maxLines_; }
    void setMaxNumberOfLines(int lines);
    double minHeight() const { return minHeight_; }
    double maxHeight() const { return maxHeight_; }
    // True once the text is taller than the maximum and scrolls inside.
    bool isScrolling() const { return textView_->isScrollEnabled(); }

    bool becomeFirstResponder() { return textView_->becomeFirstResponder(); }
    bool resignFirstResponder() { return textView_->resignFirstResponder(); }
    bool isFirstResponder() const { return textView_->isFirstResponder(); }

    std::weak_ptr<GrowingTextViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<GrowingTextViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // What the person types into, and what scrolls it.
    const std::shared_ptr<TextView>& internalTextView() const { return textView_; }
    const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }

    void layoutSubviews() override;

    // TextViewDelegate, for the internal text view.
    bool textViewShouldBeginEditing(TextView&) override;
    void textViewDidBeginEditing(TextView&) override;
    void textViewDidEndEditing(TextView&) override;
    bool textView_shouldChangeTextInRange(TextView&, base::text::Range range, const std::string& text) override;
    void textViewDidChange(TextView&) override;

private:
    // The height `lines` lines of the current font take, insets included.
    double heightForLines(int lines) const;
    // Fits the frame to the text within the limits, telling the delegate.
    void refreshHeight();
    // Places the text view in the scroller, the last line in view.
    void placeText();

    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<TextView> textView_;
    std::shared_ptr<Label> placeholderLabel_;
    std::string placeholder_;
    std::weak_ptr<GrowingTextViewDelegate> delegate_;
    int minLines_ = 1;
    int maxLines_ = 3;
    double minHeight_ = 0;
    double maxHeight_ = 0;
};

}  // namespace ui
