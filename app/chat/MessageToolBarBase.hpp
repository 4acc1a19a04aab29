#pragma once
// What the chat's input bar and the live room's have in common: a row with a
// text field that grows with its text, over a background picture, riding on
// the keyboard or on a panel below the row with its bottom edge kept. Return
// sends the field's text to the delegate and empties it. Each bar makes its
// own row (see makeInputTextView) and has its own delegate.

#include <memory>
#include <string>

#include "app/widgets/XHMessageTextView.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/View.hpp"

class MessageToolBarDelegate {
public:
    virtual ~MessageToolBarDelegate() = default;
    virtual void didChangeFrameToHeight(double toHeight) = 0;
    virtual void inputTextViewWillBeginEditing(XHMessageTextView&) {}
    virtual void inputTextViewDidBeginEditing(XHMessageTextView&) {}
    // Return with text present; the field empties.
    virtual void didSendText(const std::string&) {}
};

class MessageToolBarBase : public ui::View, public ui::TextViewDelegate {
public:
    static constexpr double kDefaultHeight = 46;
    static constexpr double kSmallestFieldHeight = 36;

    ~MessageToolBarBase() override;
    void initWithFrame(const gfx::Rect& frame) override;
    // Never lower than the input row.
    void setFrame(const gfx::Rect& frame) override;

    double maxTextInputViewHeight() const { return maxTextInputViewHeight_; }
    // At most the bar's largest field height.
    void setMaxTextInputViewHeight(double height);
    void setBackgroundImage(const std::shared_ptr<gfx::Image>& image);
    void setToolbarBackgroundImage(const std::shared_ptr<gfx::Image>& image);

    // Ends editing and closes the panel, settling on the input row's height.
    bool endEditing(bool force);
    void willShowBottomView(const std::shared_ptr<ui::View>& bottomView);
    void willShowBottomHeight(double bottomHeight);
    void willShowKeyboardFromFrame(const gfx::Rect& beginFrame, const gfx::Rect& endFrame);
    void willShowInputTextViewToHeight(double toHeight);
    virtual double getTextViewContentH(const ui::TextView& textView) const;

    // ui::TextViewDelegate
    bool textViewShouldBeginEditing(ui::TextView& textView) override;
    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;
    bool textView_shouldChangeTextInRange(ui::TextView& textView, base::text::Range range,
                                          const std::string& text) override;
    void textViewDidChange(ui::TextView& textView) override;

    std::shared_ptr<gfx::Image> backgroundImage;
    std::shared_ptr<ui::ImageView> backgroundImageView;
    std::shared_ptr<ui::View> toolbarView;
    std::shared_ptr<gfx::Image> toolbarBackgroundImage;
    std::shared_ptr<ui::ImageView> toolbarBackgroundImageView;
    std::shared_ptr<XHMessageTextView> inputTextView;
    // The panel shown under the row, or none.
    std::shared_ptr<ui::View> activityButtomView;
    // Whether the keyboard or a panel lies under the row.
    bool isShowButtomView = false;

protected:
    explicit MessageToolBarBase(double largestFieldHeight)
        : largestFieldHeight_(largestFieldHeight), maxTextInputViewHeight_(largestFieldHeight) {}

    virtual std::shared_ptr<MessageToolBarDelegate> barDelegate() const = 0;
    // The bar's text field, set up as both bars have it, with the row's
    // height measured from it.
    std::shared_ptr<XHMessageTextView> makeInputTextView(const gfx::Rect& frame);
    void tellHeight(double height);
    void sendWholeText();

private:
    void keyboardWillChangeFrame(const base::Notification& notification);

    double largestFieldHeight_;
    double maxTextInputViewHeight_;
    double previousTextViewContentHeight_ = 0;
};
