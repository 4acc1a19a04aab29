/*
 * Completes the message row with a bubble for the message's kind and, on sent messages, a send
 * state beside it. Kind and side are settled when the views are built, so a reused cell must get a
 * model of the same kind and side; the reuse identifier carries both. setMessageModel then fills
 * and sizes the bubble, and layoutSubviews positions it from the avatar's frame. The row height is
 * computed from the model without a cell, and has to agree with the size the bubble takes.
 */
#include "app/chat/IMChatViewCell.hpp"

#include <algorithm>
#include <cmath>

#include "app/chat/IMChatAudioBubbleView.hpp"
#include "app/chat/IMChatImageBubbleView.hpp"
#include "app/chat/IMChatLocationBubbleView.hpp"
#include "app/chat/IMChatTextBubbleView.hpp"
#include "app/chat/IMChatVideoBubbleView.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "services/im/ImCodes.hpp"

namespace {

bool inGroup(const MessageModel& model) { return model.messageType != std::int64_t(im::ImMessageType::Chat); }

}  // namespace

void IMChatViewCell::initWithMessageModel(const std::shared_ptr<MessageModel>& model,
                                          const std::string& reuseIdentifier) {
    IMChatViewBaseCell::initWithMessageModel(model, reuseIdentifier);
    headImageView->setClipsToBounds(true);
    // Half of the side of 40, which with clipping turns the square avatar into a circle.
    headImageView->layer()->setCornerRadius(kHeadImageSize / 2);
}

void IMChatViewCell::setupSubviewsForMessageModel(const std::shared_ptr<MessageModel>& model) {
    IMChatViewBaseCell::setupSubviewsForMessageModel(model);
    if (model && model->isSender) {
        // One container holds the retry button, the spinner and the read mark, so layoutSendState
        // moves just this view and switches its children. Received rows have none.
        activityView = ui::makeView({0, 0, kIndicatorSize, kIndicatorSize});
        activityView->setHidden(true);
        contentView()->addSubview(activityView);

        retryButton = ui::Button::buttonWithType(ui::ButtonType::System);
        retryButton->setFrame({0, 0, kIndicatorSize, kIndicatorSize});
        retryButton->setBackgroundImage(gfx::Image::named("messageSendFail.png"), ui::ControlState::Normal);
        retryButton->addAction(base::bind(weakSelf<IMChatViewCell>(), &IMChatViewCell::retryButtonPressed),
                               ui::ControlEvents::TouchUpInside);
        activityView->addSubview(retryButton);

        activtiy = std::make_shared<ui::ActivityIndicator>();
        activtiy->initWithActivityIndicatorStyle(ui::ActivityIndicatorStyle::Gray);
        activtiy->setBackgroundColor(gfx::Color::clear());
        activtiy->setFrame({0, 0, kIndicatorSize, kIndicatorSize});
        activityView->addSubview(activtiy);

        hasRead = ui::makeView<ui::Label>({0, 0, kIndicatorSize, kIndicatorSize});
        hasRead->setTextAlignment(gfx::TextAlignment::Center);
        hasRead->setFont(gfx::Font::system(12));
        hasRead->setText(base::localized("hasRead"));
        hasRead->sizeToFit();
        activityView->addSubview(hasRead);
    }
    // A kind without a bubble class leaves this null, and the later steps check for it.
    bubbleView = model ? bubbleViewForMessageModel(*model) : nullptr;
    if (bubbleView) contentView()->addSubview(bubbleView);
}

std::shared_ptr<IMChatBaseBubbleView> IMChatViewCell::bubbleViewForMessageModel(const MessageModel& model) {
    switch (im::ImBodyKind(model.type)) {
        case im::ImBodyKind::Text: return ui::makeView<IMChatTextBubbleView>();
        case im::ImBodyKind::Image: return ui::makeView<IMChatImageBubbleView>();
        case im::ImBodyKind::Video: return ui::makeView<IMChatVideoBubbleView>();
        case im::ImBodyKind::Location: return ui::makeView<IMChatLocationBubbleView>();
        case im::ImBodyKind::Voice: return ui::makeView<IMChatAudioBubbleView>();
        default: return nullptr;
    }
}

void IMChatViewCell::setMessageModel(const std::shared_ptr<MessageModel>& model) {
    IMChatViewBaseCell::setMessageModel(model);
    if (!model) return;
    // The base has already hidden the name for one-to-one chats; in a group it shows only on
    // received messages.
    if (inGroup(*model)) {
        nameLabel->setText(model->nickName);
        nameLabel->setHidden(model->isSender);
    }
    if (bubbleView) {
        // The fitted size depends on the model, so the model goes in first.
        bubbleView->setModel(model);
        bubbleView->sizeToFit();
    }
    setNeedsLayout();
}

void IMChatViewCell::retryButtonPressed() {
    base::Value info = base::Value::object();
    // The id travels under kShouldResendCell, not under the "message" key the bubbles use; without
    // a model it is empty.
    info[kShouldResendCell] = messageModel ? messageModel->messageId() : std::string();
    routerEventWithName(kResendButtonTapEventName, info);
}

double IMChatViewCell::bubbleViewHeightForMessageModel(const MessageModel& model) {
    switch (im::ImBodyKind(model.type)) {
        case im::ImBodyKind::Text: return IMChatTextBubbleView::heightForBubbleWithObject(model);
        case im::ImBodyKind::Image:
        case im::ImBodyKind::Video: return IMChatImageBubbleView::heightForBubbleWithObject(model);
        case im::ImBodyKind::Location: return IMChatLocationBubbleView::heightForBubbleWithObject(model);
        case im::ImBodyKind::Voice: return IMChatAudioBubbleView::heightForBubbleWithObject(model);
        default: return 40;
    }
}

double IMChatViewCell::tableView_heightForRowAtIndexPath_withObject(ui::TableView*, const ui::IndexPath&,
                                                                   const MessageModel& model) {
    const double bubble = std::trunc(bubbleViewHeightForMessageModel(model));
    const double minimum = !model.isSender && inGroup(model) ? 70 : 50;
    // A sent picture bubble 76 high gives max(50, 101) + 8 = 109. The minimum matters for low
    // bubbles: the 40 of an unknown kind gives 65 + 8 = 73, but 70 + 8 = 78 when received in a
    // group, where the name is shown as well.
    return std::max(minimum, bubble + 25) + 8;
}

void IMChatViewCell::layoutSubviews() {
    IMChatViewBaseCell::layoutSubviews();
    if (!messageModel || !bubbleView) return;
    gfx::Rect bubble = bubbleView->frame();
    const gfx::Rect head = headImageView->frame();
    if (!messageModel->isSender) {
        // In a group the name label starts level with the avatar, so the bubble takes its own top
        // instead of the avatar's.
        bubble.origin = {kReceivedBubbleX, inGroup(*messageModel) ? kGroupBubbleTop : head.origin.y};
        bubbleView->setFrame(bubble);
        return;
    }
    // Sent bubbles are placed by their right edge, which stays kBubbleGap left of the avatar
    // whatever their width.
    bubble.origin = {head.origin.x - bubble.size.width - kBubbleGap, head.origin.y};
    bubbleView->setFrame(bubble);
    layoutSendState();
}

void IMChatViewCell::layoutSendState() {
    if (!activityView) return;
    // Hidden first in each pass; only a delivered message that was read shows it again, and the
    // width below depends on that.
    hasRead->setHidden(true);
    switch (im::ImDeliveryState(messageModel->status())) {
        case im::ImDeliveryState::Delivering:
            activityView->setHidden(false);
            retryButton->setHidden(true);
            activtiy->setHidden(false);
            activtiy->startAnimating();
            break;
        case im::ImDeliveryState::Delivered:
            activtiy->stopAnimating();
            retryButton->setHidden(true);
            if (messageModel->message && messageModel->message->isReadAcked) {
                activityView->setHidden(false);
                hasRead->setHidden(false);
            } else {
                // Delivered but unread leaves nothing to show, so the whole container goes.
                activityView->setHidden(true);
            }
            break;
        // A pending message is offered for resending just like a failed one.
        case im::ImDeliveryState::Pending:
        case im::ImDeliveryState::Failed:
            activityView->setHidden(false);
            activtiy->stopAnimating();
            activtiy->setHidden(true);
            retryButton->setHidden(false);
            break;
    }
    const gfx::Rect bubble = bubbleView->frame();
    // The read mark has the fitted width of its text, while the spinner and the button are
    // kIndicatorSize squares.
    const double width = hasRead->isHidden() ? kIndicatorSize : hasRead->frame().width();
    activityView->setFrame({bubble.minX() - width - kBubbleGap, bubble.midY() - kIndicatorSize / 2, width,
                            activityView->frame().height()});
}
