/*
 * Adds a play button to the image bubble, which still loads, scales and lays out the thumbnail
 * itself.
 */
#include "app/chat/IMChatVideoBubbleView.hpp"

#include "platform/gfx/Image.hpp"

void IMChatVideoBubbleView::initWithFrame(const gfx::Rect& frame) {
    IMChatImageBubbleView::initWithFrame(frame);
    videoPlayButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    videoPlayButton->setBackgroundImage(gfx::Image::named("chat_video_play.png"), ui::ControlState::Normal);
    // Bound through a weak pointer, because the bubble owns the button and a strong one would form
    // a cycle.
    videoPlayButton->addAction(base::bind(weakSelf<IMChatVideoBubbleView>(), &IMChatVideoBubbleView::playVideoAction),
                               ui::ControlEvents::TouchUpInside);
    addSubview(videoPlayButton);
}

void IMChatVideoBubbleView::layoutSubviews() {
    IMChatImageBubbleView::layoutSubviews();
    const gfx::Size size = bounds().size;
    // Centred on the whole bubble, arrow included: at 141 by 76 the origin is 45.5, 13.
    videoPlayButton->setFrame({size.width / 2 - kPlayButtonSize / 2, size.height / 2 - kPlayButtonSize / 2,
                               kPlayButtonSize, kPlayButtonSize});
}

void IMChatVideoBubbleView::playVideoAction() {
    routerEventWithName(kRouterEventChatCellVideoTapEventName, eventInfo());
}
