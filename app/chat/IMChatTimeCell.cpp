/*
 * Styles the cell's built-in text label once, when the cell is created; no text is set here, so
 * the time comes from the cell's user.
 */
#include "app/chat/IMChatTimeCell.hpp"

#include "platform/gfx/Font.hpp"
#include "platform/ui/Label.hpp"

void IMChatTimeCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setBackgroundColor(gfx::Color::clear());
    auto label = textLabel();
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(gfx::Font::system(14));
    label->setTextColor(gfx::Color::gray());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}
