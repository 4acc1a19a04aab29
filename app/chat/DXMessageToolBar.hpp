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
#include "app/chat/MessageToolBarBase.hpp"
#include "platform/ui/Button.hpp"

// Each message but the height is optional: the empty default stands for a
// delegate that does not answer it.
class DXMessageToolBarDelegate : public MessageToolBarDelegate {
public:
    // didSendText also hears the emoji panel's send key with text present.
    virtual void didStyleChangeToRecord(bool) {}
    virtual void didStartRecordingVoiceAction(ui::View&) {}
    virtual void didCancelRecordingVoiceAction(ui::View&) {}
    virtual void didFinishRecoingVoiceAction(ui::View&) {}
    virtual void didDragOutsideAction(ui::View&) {}
    virtual void didDragInsideAction(ui::View&) {}
};

class DXMessageToolBar : public MessageToolBarBase, public DXFaceDelegate {
public:
    static constexpr double kLargestFieldHeight = 200;
    static constexpr double kFacePanelHeight = 200;
    static constexpr double kMorePanelHeight = 80;
    static constexpr double kModeSwitchSeconds = 0.2;
    enum ButtonTag { kStyleTag = 0, kFaceTag = 1, kMoreTag = 2 };

    static double defaultHeight() { return kDefaultHeight; }

    DXMessageToolBar() : MessageToolBarBase(kLargestFieldHeight) {}

    std::weak_ptr<DXMessageToolBarDelegate> delegate;

    // Ends editing, deselects the emoji and more buttons and closes the
    // panel; voice mode stays.
    bool endEditing(bool force);
    // The talk button was interrupted: the record view goes, the delegate hears nothing.
    void cancelTouchRecord();

    void buttonAction(ui::Button& button);

    // Press-to-talk.
    void recordButtonTouchDown();
    void recordButtonTouchUpOutside();
    void recordButtonTouchUpInside();
    void recordDragOutside();
    void recordDragInside();

    // ui::TextViewDelegate
    bool textViewShouldBeginEditing(ui::TextView& textView) override;
    // DXFaceDelegate
    void selectedFacialView(const std::optional<std::string>& text, bool isDelete) override;
    void sendFace() override;

    void willMoveToSuperview(const std::shared_ptr<ui::View>& superview) override;

    std::shared_ptr<ui::Button> styleChangeButton;
    std::shared_ptr<ui::Button> faceButton;
    std::shared_ptr<ui::Button> moreButton;
    std::shared_ptr<ui::Button> recordButton;
    // The owner may set these before the bar enters a superview; the bar
    // makes only those still missing.
    std::shared_ptr<ui::View> faceView;
    std::shared_ptr<ui::View> moreView;
    std::shared_ptr<ui::View> recordView;

protected:
    std::shared_ptr<MessageToolBarDelegate> barDelegate() const override { return delegate.lock(); }

private:
    std::shared_ptr<DXMessageToolBarDelegate> currentDelegate() const { return delegate.lock(); }
    std::shared_ptr<ui::Button> makeBarButton(const gfx::Rect& frame, int tag, const char* normal,
                                              const char* highlighted, ui::AutoresizingMask resizing);
    void showsTalkButton(bool talk);
};
