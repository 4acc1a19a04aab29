/*
 * Draws one row of the conversation list from plain fields that its owner sets. initWithStyle
 * builds the labels once, and layoutSubviews copies the fields into them, so a change to a field
 * shows only after a layout pass; setName also writes its label directly. The avatar's last load
 * is remembered, because layout runs far more often than the picture changes.
 */
#include "app/chat/ChatListCell.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/View.hpp"

void ChatListCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    const double width = ui::Screen::mainScreen().bounds().width();

    timeLabel_ = ui::makeView<ui::Label>({width - 120, 7, 110, 16});
    timeLabel_->setFont(gfx::Font::system(13));
    timeLabel_->setBackgroundColor(gfx::Color::clear());
    timeLabel_->setTextAlignment(gfx::TextAlignment::Right);

    unreadLabel_ = ui::makeView<ui::Label>({45, 0, 20, 20});
    unreadLabel_->setBackgroundColor(gfx::Color::red());
    unreadLabel_->setTextColor(gfx::Color::white());
    unreadLabel_->setTextAlignment(gfx::TextAlignment::Center);
    unreadLabel_->setFont(gfx::Font::system(11));
    unreadLabel_->layer()->setCornerRadius(10);
    unreadLabel_->setClipsToBounds(true);

    detailLabel_ = ui::makeView<ui::Label>({65, 30, 175, 20});
    detailLabel_->setBackgroundColor(gfx::Color::clear());
    detailLabel_->setFont(gfx::Font::system(15));
    detailLabel_->setTextColor(gfx::Color::lightGray());

    lineView_ = ui::makeView<ui::View>({0, 0, width, 1});
    lineView_->setBackgroundColor(gfx::Color::fromRGB(207, 210, 213, 0.7));

    contentView()->addSubview(timeLabel_);
    contentView()->addSubview(unreadLabel_);
    contentView()->addSubview(detailLabel_);
    contentView()->addSubview(lineView_);
    textLabel()->setBackgroundColor(gfx::Color::clear());
}

std::optional<gfx::Font> ChatListCell::badgeFontForCount(std::int64_t count) {
    if (count < 1) return std::nullopt;
    // Every single digit in the same size: 9 reads like 8, not like 150.
    if (count <= 9) return gfx::Font::system(13);
    // A count of 42 gets size 12 and 150 gets size 10, so longer numbers still fit the 20-point
    // badge.
    if (count < 99) return gfx::Font::system(12);
    return gfx::Font::system(10);
}

void ChatListCell::setName(const std::string& name) {
    name_ = name;
    textLabel()->setText(name);
}

void ChatListCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    auto avatar = imageView();
    // loadedOnce_ forces the first load: with an empty address and no placeholder, the other two
    // comparisons would find nothing changed. Placeholders are compared by pointer, not by
    // picture.
    if (!loadedOnce_ || loadedURL_ != imageURL || loadedPlaceholder_ != placeholderImage) {
        loadedOnce_ = true;
        loadedURL_ = imageURL;
        loadedPlaceholder_ = placeholderImage;
        ui::setImageWithURL(avatar, imageURL, placeholderImage);
    }
    avatar->setFrame({10, 7, 45, 45});

    textLabel()->setText(name_);
    textLabel()->setFrame({65, 7, 175, 20});
    detailLabel_->setText(detailMsg);
    timeLabel_->setText(time);

    if (auto font = badgeFontForCount(unreadCount)) {
        unreadLabel_->setText(std::to_string(unreadCount));
        unreadLabel_->setHidden(false);
        unreadLabel_->setFont(*font);
        // The badge spans x 45 to 65 and the avatar 10 to 55, so they overlap and the badge must
        // lie on top.
        contentView()->bringSubviewToFront(unreadLabel_);
    } else {
        unreadLabel_->setHidden(true);
    }

    auto line = lineView_->frame();
    // Placed on each pass because the row's height is not known when the line is created.
    line.origin.y = contentView()->frame().size.height - 1;
    lineView_->setFrame(line);
}

void ChatListCell::keepBadgeRed() {
    // Runs after the base class has applied a selection or highlight, so a background changed
    // there ends up red again.
    if (!unreadLabel_->isHidden()) unreadLabel_->setBackgroundColor(gfx::Color::red());
}

void ChatListCell::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
    keepBadgeRed();
}

void ChatListCell::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    keepBadgeRed();
}
