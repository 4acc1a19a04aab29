/*
 * Adds a round avatar and a text bubble to the base room row. initWithMessageModel creates the
 * bubble that setMessageModel fills and layoutSubviews places, so it must run first. Row and
 * bubble heights are delegated to IMChatViewCell, so a change to its measure reaches these rows
 * too.
 */
#include "app/chat/QivHXChatGroupCell.hpp"

#include "app/chat/IMChatTextBubbleView.hpp"
#include "app/chat/IMChatViewCell.hpp"
#include "services/im/ImCodes.hpp"

void QivHXChatGroupCell::initWithMessageModel(const std::shared_ptr<MessageModel>& model,
                                              const std::string& reuseIdentifier) {
    QivHXChatGroupBaseCell::initWithMessageModel(model, reuseIdentifier);
    headImageView->setClipsToBounds(true);
    headImageView->layer()->setCornerRadius(kHeadImageSize / 2);
    bubbleView = ui::makeView<IMChatTextBubbleView>();
    contentView()->addSubview(bubbleView);
}

void QivHXChatGroupCell::setMessageModel(const std::shared_ptr<MessageModel>& model) {
    QivHXChatGroupBaseCell::setMessageModel(model);
    if (!model) return;
    // A message of type Chat leaves the name label as it is; for other types one's own name is
    // hidden.
    if (model->messageType != std::int64_t(im::ImMessageType::Chat)) {
        nameLabel->setText(model->nickName);
        nameLabel->setHidden(model->isSender);
    }
    bubbleView->setModel(model);
    // The bubble's size is settled here, from the new model; layoutSubviews later changes only its
    // origin.
    bubbleView->sizeToFit();
    setNeedsLayout();
}

// The same measure as the chat's rows: the bubble of the body's kind.
double QivHXChatGroupCell::bubbleViewHeightForMessageModel(const MessageModel& model) {
    return IMChatViewCell::bubbleViewHeightForMessageModel(model);
}

double QivHXChatGroupCell::tableView_heightForRowAtIndexPath_withObject(ui::TableView* tableView,
                                                                       const ui::IndexPath& indexPath,
                                                                       const MessageModel& model) {
    return IMChatViewCell::tableView_heightForRowAtIndexPath_withObject(tableView, indexPath, model);
}

void QivHXChatGroupCell::layoutSubviews() {
    // The base pass runs first because the bubble is aligned with the avatar's top.
    QivHXChatGroupBaseCell::layoutSubviews();
    gfx::Rect bubble = bubbleView->frame();
    bubble.origin = {kBubbleX, headImageView->frame().minY()};
    bubbleView->setFrame(bubble);
}
