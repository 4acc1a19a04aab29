/*
 * Builds what a message row needs besides its bubble, an avatar and a name label.
 * initWithMessageModel creates them and then calls setupSubviewsForMessageModel, which a derived
 * cell can override to add its own views. setMessageModel fills the avatar for each message shown,
 * first from the address the model already holds and then from the answer to a member lookup.
 * layoutSubviews places both views again from the cell's current width and model.
 */
#include "app/chat/IMChatViewBaseCell.hpp"

#include "app/model/MemberModel.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "services/im/ImCodes.hpp"

namespace {

constexpr double kNameLabelWidth = 180;

}  // namespace

void IMChatViewBaseCell::initWithMessageModel(const std::shared_ptr<MessageModel>& model,
                                              const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    const bool sender = model && model->isSender;
    // A sent message has its avatar at the right edge: in a cell 320 wide, x is 320 - 40 - 5 =
    // 275.
    const double x = sender ? bounds().width() - kHeadImageSize - kHeadImageInset : kHeadImageInset;
    headImageView = ui::makeView<ui::ImageView>({x, kHeadImageTop, kHeadImageSize, kHeadImageSize});
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // The cell's own view tree holds the recognizer, so the action keeps only a weak pointer back
    // to the cell.
    tap->addAction(base::bind(weakSelf<IMChatViewBaseCell>(), &IMChatViewBaseCell::headImagePressed));
    headImageView->addGestureRecognizer(tap);
    headImageView->setUserInteractionEnabled(true);
    headImageView->setBackgroundColor(gfx::Color::clear());
    contentView()->addSubview(headImageView);

    nameLabel = ui::makeView<ui::Label>();
    nameLabel->setBackgroundColor(gfx::Color::clear());
    nameLabel->setTextColor(gfx::Color::gray());
    nameLabel->setTextAlignment(gfx::TextAlignment::Left);
    nameLabel->setFont(gfx::Font::system(12));
    contentView()->addSubview(nameLabel);

    // Virtual, and called last so that an override finds headImageView and nameLabel already made.
    setupSubviewsForMessageModel(model);
}

void IMChatViewBaseCell::setupSubviewsForMessageModel(const std::shared_ptr<MessageModel>& model) {
    const bool sender = model && model->isSender;
    headImageView->setFrame({sender ? bounds().width() - kHeadImageSize - kHeadImageInset : kHeadImageInset,
                             kHeadImageTop, kHeadImageSize, kHeadImageSize});
}

void IMChatViewBaseCell::setMessageModel(const std::shared_ptr<MessageModel>& model) {
    messageModel = model;
    if (!model) return;
    // One-to-one chats hide the name; any other message type leaves it visible.
    nameLabel->setHidden(model->messageType == std::int64_t(im::ImMessageType::Chat));
    auto placeholder = gfx::Image::named("chatListCellHead");
    ui::setImageWithURL(headImageView, model->headImageURL.value_or(""), placeholder);
    // Every row asks again: the member may have changed the picture since the
    // address was kept. The answer goes to the model that asked, and the view
    // shows whatever its current model holds by then.
    MemberModel::getHX_avatarWithHX_userName(
        model->username, {},
        base::bind(weakSelf<IMChatViewBaseCell>(),
                   [model](IMChatViewBaseCell& cell, const std::vector<MemberModelPtr>& members) {
                       // With no member found, the address kept before stays in use.
                       if (members.empty() || !members.front()) return;
                       model->headImageURL = members.front()->member_avatar;
                       if (!cell.messageModel) return;
                       // The picture on screen serves as the placeholder, so the avatar does not
                       // blink back to the default while the new one loads.
                       ui::setImageWithURL(cell.headImageView, cell.messageModel->headImageURL.value_or(""),
                                           cell.headImageView->image());
                   }),
        {});
}

void IMChatViewBaseCell::headImagePressed() { enterUserMainBlock(); }

std::string IMChatViewBaseCell::cellIdentifierForMessageModel(const MessageModel& model) {
    return cellIdentifierForSide(model.isSender ? "Sender" : "Receiver", model);
}

std::string IMChatViewBaseCell::cellIdentifierForSide(const std::string& side, const MessageModel& model) {
    const std::string identifier = "MessageCell" + side;
    // Rows of different kinds hold different bubbles, so the kind is part of the reuse name; a
    // received voice message gives "MessageCellReceiverAudio".
    switch (im::ImBodyKind(model.type)) {
        case im::ImBodyKind::Text: return identifier + "Text";
        case im::ImBodyKind::Image: return identifier + "Image";
        case im::ImBodyKind::Video: return identifier + "Video";
        case im::ImBodyKind::Location: return identifier + "Location";
        case im::ImBodyKind::Voice: return identifier + "Audio";
        default: return identifier;
    }
}

double IMChatViewBaseCell::tableView_heightForRowAtIndexPath_withObject(ui::TableView*, const ui::IndexPath&,
                                                                       const MessageModel&) {
    // Room for the avatar alone: 8 above it and 40 for its side.
    return 48;
}

void IMChatViewBaseCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    gfx::Rect head = headImageView->frame();
    const bool sender = messageModel && messageModel->isSender;
    head.origin.x = sender ? bounds().width() - head.size.width - kHeadImageInset : kHeadImageInset;
    headImageView->setFrame(head);
    // sizeToFit supplies the height; the width it finds is replaced by the fixed 180.
    nameLabel->sizeToFit();
    nameLabel->setFrame({head.size.width + 15, head.origin.y, kNameLabelWidth, nameLabel->frame().height()});
}
