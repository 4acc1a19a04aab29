/*
 * Turns a message into one coloured, wrapping line and measures the row it needs. lineFor builds
 * what is drawn and plainLine builds the same characters for the table's height query; both
 * heights come from heightForCellWithString. A change to the text in one must be made in the
 * other, or rows will no longer fit their labels.
 */
#include "app/chat/QivMessageTableViewCell.hpp"

#include "app/model/DataStore.hpp"
#include "app/model/GiftCatalogue.hpp"
#include "app/model/GiftModel.hpp"
#include "app/model/LiveRoomMessage.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/Text.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Device.hpp"

namespace {

// Drawn a point smaller than it is measured, so every row keeps some room.
constexpr double kDrawnSize = 15;
constexpr double kLabelX = 20;
constexpr double kLabelY = 2;
// Covers the 2 points above the label and leaves 2 below it.
constexpr double kRowMargin = 4;

std::string displayName(const MessageModel& model) {
    return model.nickName.empty() ? model.username : model.nickName;
}

// With no current member nothing counts as own, and an empty username never matches, even if the
// member's HX_userName is empty too.
bool isOwn(const MessageModel& model) {
    auto me = DataStore::getCurMember();
    return me && !model.username.empty() && model.username == me->HX_userName;
}

// The text shown after the colon: a gift the room believes shows the
// catalogue's line, whatever the body says.
std::string shownText(const MessageModel& model, const LiveRoomMessage::Reading& reading) {
    if (reading.kind == LiveRoomMessage::Kind::Gift && reading.gift) return reading.gift->gift_name;
    return model.content;
}

std::string plainLine(const MessageModel& model) {
    LiveRoomMessage::Reading reading;
    // A model without a message keeps the default reading.
    if (model.message) reading = LiveRoomMessage::read(*model.message);
    return displayName(model) + ":" + shownText(model, reading);
}

}  // namespace

void QivMessageTableViewCell::initWithMessageModel(const std::shared_ptr<MessageModel>&,
                                                   const std::string& reuseIdentifier) {
    // The model passed in is not used; the text arrives through setMessageModel.
    ui::TableViewCell::initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    messageLabel = ui::makeView<ui::Label>();
    messageLabel->setBackgroundColor(gfx::Color::clear());
    // Zero means no limit on lines, which the measured height relies on.
    messageLabel->setNumberOfLines(0);
    messageLabel->setTextAlignment(gfx::TextAlignment::Left);
    messageLabel->setFont(gfx::Font::system(kDrawnSize));
    messageLabel->setTextColor(gfx::Color::orange());
    // A dark rim keeps white lines and orange names readable over the
    // lightest video, as over the darkest.
    messageLabel->setOutlineColor(gfx::Color::fromWhite(0.1, 0.8));
    contentView()->addSubview(messageLabel);
}

gfx::AttributedText QivMessageTableViewCell::lineFor(const MessageModel& model) {
    LiveRoomMessage::Reading reading;
    if (model.message) reading = LiveRoomMessage::read(*model.message);
    const std::string name = displayName(model);
    const gfx::Color nameColor = isOwn(model) ? gfx::Color::white() : kNameColor;
    // Starts as the name's colour, so kinds that reach the default case, such as arrivals, are
    // drawn in one colour throughout.
    gfx::Color textColor = nameColor;
    switch (reading.kind) {
        case LiveRoomMessage::Kind::Typed:
        case LiveRoomMessage::Kind::Refused:
            textColor = gfx::Color::white();
            break;
        case LiveRoomMessage::Kind::Gift:
            textColor = kGiftColor;
            break;
        default:
            break;
    }
    gfx::AttributedText line(name + ":" + shownText(model, reading));
    // Counts the colon with the name. It uses text length rather than name.size(), which counts
    // bytes. For "Ann" and "hi" the ranges are {0, 4} and {4, 2}, together covering "Ann:hi".
    const std::size_t nameLength = base::text::length(name) + 1;
    line.setColor(nameColor, {0, nameLength});
    line.setColor(textColor, {nameLength, line.length() - nameLength});
    return line;
}

void QivMessageTableViewCell::setMessageModel(const std::shared_ptr<MessageModel>& model) {
    messageModel = model;
    // A null model is stored, but the label keeps its last text and frame.
    if (!model) return;
    gfx::AttributedText line = lineFor(*model);
    // Narrowed to float just as the row height is, so that label and row round alike.
    const double height = static_cast<float>(heightForCellWithString(line.string()));
    messageLabel->setAttributedText(line);
    messageLabel->setFrame({kLabelX, kLabelY, kTextWidth, height});
}

double QivMessageTableViewCell::heightForCellWithString(const std::string& text) {
    gfx::ParagraphStyle style;
    style.lineSpacing = lineSpacing;
    // Both branches wrap at kTextWidth with unlimited height and add 2 spare points; only the
    // first applies the paragraph style.
    if (ui::Device::currentDevice().systemVersionNumber() >= 7.0) {
        return gfx::boundingRect(text, textLabelFont(), {kTextWidth, gfx::Size::unlimited().height}, style)
                   .size.height +
               2;
    }
    return gfx::sizeWithFont(text, textLabelFont(), {kTextWidth, gfx::Size::unlimited().height},
                             gfx::LineBreakMode::CharWrap)
               .height +
           2;
}

double QivMessageTableViewCell::tableView_heightForRowAtIndexPath_withObject(ui::TableView*, const ui::IndexPath&,
                                                                             const MessageModel& model) {
    // A text measured at 20 points gives a 22-point label and a 26-point row.
    return static_cast<float>(heightForCellWithString(plainLine(model))) + kRowMargin;
}

std::string QivMessageTableViewCell::replaceHxGiftMessageWithStr(const std::string& text) {
    return GiftCatalogue::lineForToken(text);
}
