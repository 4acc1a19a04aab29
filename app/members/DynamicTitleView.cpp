/*
 * Lays out a title with a grey subtitle under it, either into another view's block through the
 * static helper or as this view's own fixed heading with a button and a separator. The caller
 * decides the top edge and the width; the view sets its own height, so whatever is placed below
 * must read the frame after the initializer.
 */
#include "app/members/DynamicTitleView.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/widgets/CusButton.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"

void DynamicTitleView::addHeading(ui::View& block, const std::string& title, const std::string& subtitle,
                                  gfx::Point origin, double titleHeight, double width) {
    const double w = width > 0 ? width : ui::Screen::mainScreen().bounds().width();
    auto titleLabel = ui::makeView<ui::Label>({origin.x, origin.y, w, titleHeight});
    titleLabel->setText(title);
    titleLabel->setTextAlignment(gfx::TextAlignment::Left);
    titleLabel->setBackgroundColor(gfx::Color::clear());
    titleLabel->setFont(DVUtils::getFontWithPX(24));
    block.addSubview(titleLabel);
    // With origin.y 10 and titleHeight 30 the title ends at 40 and the subtitle runs from 45 to
    // 75.
    auto subtitleLabel = ui::makeView<ui::Label>({origin.x, origin.y + titleHeight + 5, w, titleHeight});
    subtitleLabel->setText(subtitle);
    subtitleLabel->setTextAlignment(gfx::TextAlignment::Left);
    subtitleLabel->setTextColor(kSubtitleGrey);
    subtitleLabel->setBackgroundColor(gfx::Color::clear());
    subtitleLabel->setFont(DVUtils::getFontWithPX(20));
    block.addSubview(subtitleLabel);
}

void DynamicTitleView::initWithFrame_memberModel(const gfx::Rect& frame, const MemberModelPtr& member) {
    ui::View::initWithFrame(frame);
    const double W = frame.width();
    auto title = ui::makeView<ui::Label>({17, 10, 100, 30});
    title->setText("我的动态");
    title->setBackgroundColor(gfx::Color::clear());
    title->setFont(DVUtils::getFontWithPX(24));
    addSubview(title);
    auto subtitle = ui::makeView<ui::Label>({17, 38, 100, 20});
    subtitle->setText("Dynamics");
    subtitle->setTextColor(kSubtitleGrey);
    subtitle->setBackgroundColor(gfx::Color::clear());
    subtitle->setFont(DVUtils::getFontWithPX(20));
    addSubview(subtitle);
    // Added after the labels, so it lies over them and takes their touches.
    userDynamicBt = ui::makeView<CusButton>({0, 0, W, 50});
    userDynamicBt->setData(member);
    addSubview(userDynamicBt);
    auto separator = ui::makeView<ui::View>({18, 65, W - 36, 1});
    separator->setBackgroundColor(gfx::Color::fromWhite(230.0 / 255));
    addSubview(separator);
    // The separator fills 65 to 66, the last point of kHeight; the x and height passed in are
    // dropped.
    setFrame({0, frame.origin.y, W, kHeight});
}
