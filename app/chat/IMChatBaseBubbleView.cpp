/*
 * Supplies what message bubbles share: a background that follows the message's side, a tap that
 * becomes a routed event, and the area left for content. A null model is treated as a received
 * message, with an empty id in the event.
 */
#include "app/chat/IMChatBaseBubbleView.hpp"

#include "platform/gfx/Image.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

void IMChatBaseBubbleView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(gfx::Color::clear());
    backImageView = ui::makeView<ui::ImageView>(bounds());
    backImageView->setUserInteractionEnabled(true);
    backImageView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    insertSubview(backImageView, 0);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // The action holds the bubble weakly, because the bubble owns the recognizer and a strong
    // reference would keep both alive. The call is virtual, so a subclass's bubbleViewPressed()
    // runs.
    tap->addAction(base::bind(weakSelf<IMChatBaseBubbleView>(),
                              [](IMChatBaseBubbleView& bubble, ui::GestureRecognizer& recognizer) {
                                  bubble.bubbleViewPressed(recognizer);
                              }));
    addGestureRecognizer(tap);
}

void IMChatBaseBubbleView::setModel(const std::shared_ptr<MessageModel>& newModel) {
    model = newModel;
    const bool sender = model && model->isSender;
    auto background = gfx::Image::named(sender ? "chat_sender_bg" : "chat_receiver_bg");
    // A missing image clears the background instead of leaving the previous side's.
    backImageView->setImage(background ? background->stretchable(sender ? 5 : 35, 35) : nullptr);
}

void IMChatBaseBubbleView::bubbleViewPressed(ui::GestureRecognizer&) {
    routerEventWithName(kRouterEventChatCellBubbleTapEventName, eventInfo());
}

double IMChatBaseBubbleView::heightForBubbleWithObject(const MessageModel&) { return 30; }

base::Value IMChatBaseBubbleView::eventInfo(base::Value extra) const {
    base::Value info = base::Value::object();
    info["message"] = model ? model->messageId() : std::string();
    // Written last, so an extra "message" entry replaces the id.
    for (auto& [key, value] : extra.items()) info[key] = value;
    return info;
}

gfx::Rect IMChatBaseBubbleView::contentRect() const {
    const bool sender = model && model->isSender;
    const gfx::Size size = bounds().size;
    // The arrow's width comes off once, on the right for a sender and on the left otherwise; the
    // margin comes off both sides.
    return {sender ? kBubbleMargin : kBubbleMargin + kBubbleArrowWidth, kBubbleMargin,
            size.width - 2 * kBubbleMargin - kBubbleArrowWidth, size.height - 2 * kBubbleMargin};
}
