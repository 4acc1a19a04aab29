/*
 * Builds the row for a pending request and fits its text between the picture and the two buttons.
 * heightWithContent gives the table a row height without needing a cell, and layoutSubviews
 * divides that height between title and text, so the numbers in the two must change together. The
 * button taps go to the delegate with whatever indexPath was last set on the cell.
 */
#include "app/contacts/ApplyFriendCell.hpp"

#include "platform/base/LocalizedStrings.hpp"
#include "platform/gfx/AttributedText.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"

namespace {

constexpr double kApplyButtonWidth = 50;
constexpr double kApplyButtonHeight = 30;
constexpr double kApplyMinHeight = 60;

std::shared_ptr<ui::Button> applyButton(std::string_view key, const gfx::Color& background) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The origin is only a start value; layoutSubviews places both buttons.
    button->setFrame({0, 0, kApplyButtonWidth, kApplyButtonHeight});
    button->setBackgroundColor(background);
    button->setTitle(base::localizedOr(key, ""), ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::system(14));
    button->setClipsToBounds(true);
    return button;
}

}  // namespace

void ApplyFriendCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    auto content = contentView();

    headerImageView = ui::makeView<ui::ImageView>({10, 10, 40, 40});
    headerImageView->setBackgroundColor(gfx::Color::clear());
    headerImageView->setClipsToBounds(true);
    headerImageView->layer()->setCornerRadius(5);
    content->addSubview(headerImageView);

    titleLabel = ui::makeView<ui::Label>();
    titleLabel->setBackgroundColor(gfx::Color::clear());
    titleLabel->setTextColor(gfx::Color::black());
    titleLabel->setFont(gfx::Font::boldSystem(15));
    content->addSubview(titleLabel);

    contentLabel = ui::makeView<ui::Label>();
    // Zero means no line limit, so a long request text wraps over as many lines as the row has
    // room for.
    contentLabel->setNumberOfLines(0);
    contentLabel->setBackgroundColor(gfx::Color::clear());
    contentLabel->setTextColor(gfx::Color::gray());
    contentLabel->setFont(gfx::Font::system(14));
    content->addSubview(contentLabel);

    auto self = weakSelf<ApplyFriendCell>();
    addButton = applyButton("accept", gfx::Color::fromRGB(10, 82, 104));
    addButton->addAction(base::bind(self, &ApplyFriendCell::addFriend), ui::ControlEvents::TouchUpInside);
    content->addSubview(addButton);
    refuseButton = applyButton("reject", gfx::Color::fromRGB(87, 186, 205));
    refuseButton->addAction(base::bind(self, &ApplyFriendCell::refuseFriend), ui::ControlEvents::TouchUpInside);
    content->addSubview(refuseButton);

    bottomLineView = ui::makeView<ui::View>();
    bottomLineView->setBackgroundColor(gfx::Color::fromRGB(207, 210, 213, 0.7));
    content->addSubview(bottomLineView);
}

void ApplyFriendCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const auto size = contentView()->frame().size;
    const double w = size.width, h = size.height;
    // Centres the buttons: a 60-point row gives y = 15.
    const double buttonY = (h - kApplyButtonHeight) / 2;
    // At a width of 320 the accept button spans 260 to 310 and the refuse button 200 to 250, with
    // 10 points after each.
    addButton->setFrame({w - 60, buttonY, kApplyButtonWidth, kApplyButtonHeight});
    refuseButton->setFrame({w - 120, buttonY, kApplyButtonWidth, kApplyButtonHeight});
    bottomLineView->setFrame({0, h - 1, w, 1});

    const double x = headerImageView->frame().maxX() + 10;
    // At a width of 320, x is 60 and the text gets 320 - 120 - 60 = 140 points, the width
    // heightWithContent measures with.
    const double width = w - 120 - x;
    if (!contentLabel->text().empty()) {
        titleLabel->setFrame({x, 10, width, 20});
        // Takes off the title's 20 points and the margins of 10 above and below. A row of measured
        // height plus 40 thus leaves exactly the measured height for the text.
        contentLabel->setFrame({x, titleLabel->frame().maxY(), width, h - 20 - titleLabel->frame().size.height});
    } else {
        // Without a text the title takes the full height between the margins, 40 points in a
        // 60-point row.
        titleLabel->setFrame({x, 10, width, h - 20});
        contentLabel->setFrame({});
    }
}

double ApplyFriendCell::heightWithContent(const std::string& content) {
    if (content.empty()) return kApplyMinHeight;
    const auto measured =
        gfx::sizeWithFont(content, gfx::Font::system(14), {140, gfx::Size::unlimited().height}, gfx::LineBreakMode::CharWrap);
    // The two cases meet without a jump: a text 20 high needs 20 + 40 = 60, the minimum, and one
    // 34 high gives 74.
    return measured.height > 20 ? measured.height + 40 : kApplyMinHeight;
}

void ApplyFriendCell::addFriend() {
    // The delegate is held weakly; once it is gone, a tap does nothing.
    if (auto d = delegate.lock()) d->applyCellAddFriendAtIndexPath(indexPath);
}

void ApplyFriendCell::refuseFriend() {
    if (auto d = delegate.lock()) d->applyCellRefuseFriendAtIndexPath(indexPath);
}
