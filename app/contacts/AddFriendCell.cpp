/*
 * Adds a coloured label to the right end of the base row and keeps the row's own text clear of it.
 */
#include "app/contacts/AddFriendCell.hpp"

#include "platform/base/LocalizedStrings.hpp"
#include "platform/gfx/AttributedText.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"

void AddFriendCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    BaseTableViewCell::initWithStyle(style, reuseIdentifier);
    // The 50-point label starts 60 from the right edge, leaving a 10-point margin. Later layout
    // changes only its y.
    addLabel = ui::makeView<ui::Label>({frame().size.width - 60, 0, 50, 30});
    addLabel->setBackgroundColor(gfx::Color::fromRGB(10, 82, 104));
    addLabel->setTextAlignment(gfx::TextAlignment::Center);
    addLabel->setTextColor(gfx::Color::white());
    addLabel->setFont(gfx::Font::system(14));
    addLabel->setText(base::localizedOr("add", ""));
    contentView()->addSubview(addLabel);
}

void AddFriendCell::layoutSubviews() {
    // The base layout runs first, since the text width is cut from the frame it leaves.
    BaseTableViewCell::layoutSubviews();
    auto text = textLabel()->frame();
    text.size.width -= 70;
    textLabel()->setFrame(text);
    auto badge = addLabel->frame();
    // Centres the 30-point label: a 50-point row gives y = 10.
    badge.origin.y = (frame().size.height - 30) / 2;
    addLabel->setFrame(badge);
}
