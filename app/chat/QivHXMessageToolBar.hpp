#pragma once
// A live room's text input: one text field that grows with its text (36 to
// 90 points, the bar 46 to 100) and rides on the keyboard, keeping its bottom
// edge. The return key sends; there are no other buttons.

#include <memory>
#include <string>

#include "app/chat/XHMessageTextView.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/View.hpp"

class QivHXMessageToolBarDelegate {
public:
    virtual ~QivHXMessageToolBarDelegate() = default;
    virtual void didChangeFrameToHeight(double height) = 0;
    virtual void inputTextViewWillBeginEditing(XHMessageTextView&) {}
    virtual void inputTextViewDidBeginEditing(XHMessageTextView&) {}
    virtual void didSendText(const std::string&) {}
};

class QivHXMessageToolBar : public ui::View, public ui::TextViewDelegate {
public:
    static constexpr double defaultHeight = 46;
    static constexpr double kSmallestFieldHeight = 36;
    static constexpr double kLargestFieldHeight = 90;

    ~QivHXMessageToolBar() override;
    void initWithFrame(const gfx::Rect& frame) override;
    void setFrame(const gfx::Rect& frame) override;

    double maxTextInputViewHeight() const { return maxTextInputViewHeight_; }
    void setMaxTextInputViewHeight(double height);
    void setBackgroundImage(const std::shared_ptr<gfx::Image>& image);
    void setToolbarBackgroundImage(const std::shared_ptr<gfx::Image>& image);

    // Ends editing, then settles on the input row's height.
    bool endEditing(bool force);
    void willShowBottomView(const std::shared_ptr<ui::View>& bottomView);
    void willShowBottomHeight(double bottomHeight);
    void willShowKeyboardFromFrame_toFrame(const gfx::Rect& beginFrame, const gfx::Rect& endFrame);
    void willShowInputTextViewToHeight(double toHeight);
    double getTextViewContentH(const ui::TextView& textView) const;
    void buttonAction() {}

    bool textViewShouldBeginEditing(ui::TextView& textView) override;
    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;
    bool textView_shouldChangeTextInRange(ui::TextView& textView, base::text::Range range,
                                          const std::string& text) override;
    void textViewDidChange(ui::TextView& textView) override;
    void willMoveToSuperview(const std::shared_ptr<ui::View>& superview) override;

    std::weak_ptr<QivHXMessageToolBarDelegate> delegate;
    std::shared_ptr<XHMessageTextView> inputTextView;
    double version = 0;
    std::shared_ptr<gfx::Image> backgroundImage;
    std::shared_ptr<ui::ImageView> backgroundImageView;
    std::shared_ptr<gfx::Image> toolbarBackgroundImage;
    std::shared_ptr<ui::ImageView> toolbarBackgroundImageView;
    std::shared_ptr<ui::View> toolbarView;
    std::shared_ptr<ui::View> activityButtomView;
    bool isShowButtomView = false;

private:
    void keyboardWillChangeFrame(const base::Notification& notification);
    void tellHeight(double height);

    double maxTextInputViewHeight_ = kLargestFieldHeight;
    double previousTextViewContentHeight_ = 0;
};
