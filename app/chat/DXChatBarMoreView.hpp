#pragma once
// The panel of further message kinds under the chat's input bar: photo,
// location and camera, and in one-to-one chats voice and video calls. Each
// button only tells the delegate, the chat screen, which does the work.

#include <memory>

#include "platform/ui/Button.hpp"
#include "platform/ui/View.hpp"

class DXChatBarMoreView;

// Each operation does nothing unless the delegate gives it a body.
class DXChatBarMoreViewDelegate {
public:
    virtual ~DXChatBarMoreViewDelegate() = default;
    virtual void moreViewTakePicAction(DXChatBarMoreView&) {}
    virtual void moreViewPhotoAction(DXChatBarMoreView&) {}
    virtual void moreViewLocationAction(DXChatBarMoreView&) {}
    virtual void moreViewAudioCallAction(DXChatBarMoreView&) {}
    virtual void moreViewVideoCallAction(DXChatBarMoreView&) {}
};

class DXChatBarMoreView : public ui::View {
public:
    // Kinds: 0 a one-to-one chat (five buttons, 150 high), 1 a group chat
    // (three buttons, 80 high); any other kind has three buttons and keeps
    // the height it was given.
    static constexpr int kChatTypeChat = 0;
    static constexpr int kChatTypeGroup = 1;
    static constexpr double kButtonSize = 50;

    using ui::View::initWithFrame;
    void initWithFrame(const gfx::Rect& frame, int type);
    void setupSubviewsForType(int type);

    std::shared_ptr<DXChatBarMoreViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DXChatBarMoreViewDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<ui::Button> photoButton;
    std::shared_ptr<ui::Button> takePicButton;
    std::shared_ptr<ui::Button> locationButton;
    std::shared_ptr<ui::Button> audioCallButton;
    std::shared_ptr<ui::Button> videoCallButton;
    // Never filled: no button records video.
    std::shared_ptr<ui::Button> videoButton;

    void photoAction();
    void takePicAction();
    void locationAction();
    void takeAudioCallAction();
    void takeVideoCallAction();

private:
    std::shared_ptr<ui::Button> makeButton(const char* image, const gfx::Point& origin, void (DXChatBarMoreView::*action)());

    std::weak_ptr<DXChatBarMoreViewDelegate> delegate_;
};
