#pragma once
// The chat's input bar: a 46-point row with the voice/keyboard toggle, a text
// field that grows with its text, the emoji button and the "more" button, and
// below the row one panel at a time (the emoji panel, the "more" panel) or
// room for the keyboard. The toggle swaps the field for a press-to-talk
// button. The bar grows upwards with its bottom edge kept and tells its
// delegate every new height; it sends nothing itself, it hands the text and
// the talk button's gestures to the delegate.

#include <memory>
#include <string>

#include "app/chat/DXFaceView.hpp"
#include "app/chat/XHMessageTextView.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/View.hpp"

// Each message but the height is optional: the empty default stands for a
// delegate that does not answer it.
class DXMessageToolBarDelegate {
public:
    virtual ~DXMessageToolBarDelegate() = default;
    virtual void didChangeFrameToHeight(double toHeight) = 0;
    virtual void inputTextViewWillBeginEditing(XHMessageTextView&) {}
    virtual void inputTextViewDidBeginEditing(XHMessageTextView&) {}
    virtual void didStyleChangeToRecord(bool) {}
    // Return, or the emoji panel's send key with text present; the field empties.
    virtual void didSendText(const std::string&) {}
    virtual void didStartRecordingVoiceAction(ui::View&) {}
    virtual void didCancelRecordingVoiceAction(ui::View&) {}
    virtual void didFinishRecoingVoiceAction(ui::View&) {}
    virtual void didDragOutsideAction(ui::View&) {}
    virtual void didDragInsideAction(ui::View&) {}
};

class DXMessageToolBar : public ui::View, public ui::TextViewDelegate, public DXFaceDelegate {
public:
    static constexpr double kDefaultHeight = 46;
    static constexpr double kSmallestFieldHeight = 36;
    static constexpr double kLargestFieldHeight = 200;
    static constexpr double kFacePanelHeight = 200;
    static constexpr double kMorePanelHeight = 80;
    static constexpr double kModeSwitchSeconds = 0.2;
    enum ButtonTag { kStyleTag = 0, kFaceTag = 1, kMoreTag = 2 };

    static double defaultHeight() { return kDefaultHeight; }

    ~DXMessageToolBar() override;
    void initWithFrame(const gfx::Rect& frame) override;
    void setFrame(const gfx::Rect& frame) override;

    std::weak_ptr<DXMessageToolBarDelegate> delegate;

    double maxTextInputViewHeight() const { return maxTextInputViewHeight_; }
    void setMaxTextInputViewHeight(double height);
    void setBackgroundImage(const std::shared_ptr<gfx::Image>& image);
    void setToolbarBackgroundImage(const std::shared_ptr<gfx::Image>& image);

    // Ends editing, deselects the emoji and more buttons and closes the
    // panel; voice mode stays.
    bool endEditing(bool force);
    // The talk button was interrupted: the record view goes, the delegate hears nothing.
    void cancelTouchRecord();

    void buttonAction(ui::Button& button);
    void willShowBottomView(const std::shared_ptr<ui::View>& bottomView);
    void willShowBottomHeight(double bottomHeight);
    void willShowKeyboardFromFrame_toFrame(const gfx::Rect& beginFrame, const gfx::Rect& endFrame);
    void willShowInputTextViewToHeight(double toHeight);
    double getTextViewContentH(const ui::TextView& textView) const;

    // Press-to-talk.
    void recordButtonTouchDown();
    void recordButtonTouchUpOutside();
    void recordButtonTouchUpInside();
    void recordDragOutside();
    void recordDragInside();

    // ui::TextViewDelegate
    bool textViewShouldBeginEditing(ui::TextView& textView) override;
    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;
    bool textView_shouldChangeTextInRange(ui::TextView& textView, base::text::Range range,
                                          const std::string& text) override;
    void textViewDidChange(ui::TextView& textView) override;
    // DXFaceDelegate
    void selectedFacialView(const std::optional<std::string>& text, bool isDelete) override;
    void sendFace() override;

    void willMoveToSuperview(const std::shared_ptr<ui::View>& superview) override;

    std::shared_ptr<gfx::Image> backgroundImage;
    std::shared_ptr<ui::ImageView> backgroundImageView;
    std::shared_ptr<ui::View> toolbarView;
    std::shared_ptr<gfx::Image> toolbarBackgroundImage;
    std::shared_ptr<ui::ImageView> toolbarBackgroundImageView;
    std::shared_ptr<ui::Button> styleChangeButton;
    std::shared_ptr<ui::Button> faceButton;
    std::shared_ptr<ui::Button> moreButton;
    std::shared_ptr<XHMessageTextView> inputTextView;
    std::shared_ptr<ui::Button> recordButton;
    // The owner may set these before the bar enters a superview; the bar
    // makes only those still missing.
    std::shared_ptr<ui::View> faceView;
    std::shared_ptr<ui::View> moreView;
    std::shared_ptr<ui::View> recordView;
    // The panel shown under the row, or none.
    std::shared_ptr<ui::View> activityButtomView;

private:
    void keyboardWillChangeFrame(const base::Notification& notification);
    void tellHeight(double height);
    void sendWholeText();
    std::shared_ptr<DXMessageToolBarDelegate> currentDelegate() const { return delegate.lock(); }
    std::shared_ptr<ui::Button> makeBarButton(const gfx::Rect& frame, int tag, const char* normal,
                                              const char* highlighted, ui::AutoresizingMask resizing);
    void showsTalkButton(bool talk);

    double maxTextInputViewHeight_ = kLargestFieldHeight;
    double previousTextViewContentHeight_ = 0;
};
