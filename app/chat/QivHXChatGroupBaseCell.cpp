/*
 * Styles and places the avatar and name label that the base chat cell provides. Set-up gives the
 * avatar its top and size, and each layout pass then supplies its left edge and centres the name
 * on it.
 */
#include "app/chat/QivHXChatGroupBaseCell.hpp"

#include "platform/gfx/Font.hpp"

void QivHXChatGroupBaseCell::initWithMessageModel(const std::shared_ptr<MessageModel>& model,
                                                  const std::string& reuseIdentifier) {
    IMChatViewBaseCell::initWithMessageModel(model, reuseIdentifier);
    nameLabel->setTextColor(gfx::Color::orange());
    nameLabel->setFont(gfx::Font::system(18));
}

void QivHXChatGroupBaseCell::setupSubviewsForMessageModel(const std::shared_ptr<MessageModel>&) {
    // The x of 0 is a placeholder: layoutSubviews replaces it and keeps this top and size.
    headImageView->setFrame({0, kHeadImageTop, kHeadImageSize, kHeadImageSize});
}

std::string QivHXChatGroupBaseCell::cellIdentifierForMessageModel(const MessageModel& model) {
    return cellIdentifierForSide("Receiver", model);
}

void QivHXChatGroupBaseCell::layoutSubviews() {
    // Not the chat row's layout: no side here, the avatar always sits left.
    ui::TableViewCell::layoutSubviews();
    gfx::Rect head = headImageView->frame();
    head.origin.x = kHeadImageInset;
    headImageView->setFrame(head);
    nameLabel->sizeToFit();
    // sizeToFit serves only to find the text's height; the width is then fixed. With midY 30 and a
    // height of 22, the label starts at y 19.
    const double height = nameLabel->frame().height();
    nameLabel->setFrame({kHeadImageInset, head.midY() - height / 2, kNameLabelWidth, height});
}
