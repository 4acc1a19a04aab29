/*
 * Lays out six tag buttons in two rows of three and passes a tapped one's tag and title to the
 * bound block. The buttons are also kept in a list, where buttonWithTag looks them up. Button
 * widths are worked out once, from the frame given at creation.
 */
#include "app/catalogue/SelectedClassView.hpp"

#include <array>

void SelectedClassView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    static const std::array<const char*, 6> kTagTitles = {"全部", "最新", "最热", "好评", "吐槽", "价格"};
    constexpr int kPerRow = 3;
    // Three columns have four gaps of 10 points: a 320-point frame leaves (320 - 40) / 3, about 93
    // points a button.
    const double width = (frame.width() - 10 * (kPerRow + 1)) / kPerRow;
    for (std::size_t i = 0; i < kTagTitles.size(); ++i) {
        const auto column = static_cast<double>(i % kPerRow);
        // The division is done on integers before the cast: i = 4 gives row 1 and column 1, so its
        // top is 6 + 27 = 33.
        const auto row = static_cast<double>(i / kPerRow);
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({10 + column * (width + 10), 6 + row * 27, width, 22});
        button->setTitle(kTagTitles[i], ui::ControlState::Normal);
        button->setTitleColor(gfx::Color::fromRGB(89, 87, 87), ui::ControlState::Normal);
        button->titleLabel()->setFont(gfx::Font::system(13));
        button->setBackgroundColor(gfx::Color::white());
        button->layer()->setCornerRadius(4);
        // Tags follow the order of the titles, 599 to 604, so reordering the titles changes what
        // each tag stands for.
        button->setTag(kAllTag + static_cast<int>(i));
        button->addTarget(sharedSelf<SelectedClassView>(), &SelectedClassView::seletecdClassBtnClick,
                          ui::ControlEvents::TouchUpInside);
        addSubview(button);
        buttons_.push_back(button);
    }
}

std::shared_ptr<ui::Button> SelectedClassView::buttonWithTag(int tag) const {
    for (const auto& button : buttons_) {
        if (button->tag() == tag) return button;
    }
    return nullptr;
}

void SelectedClassView::seletecdClassBtnClick(ui::Button& button) {
    // Without a bound block a tap does nothing.
    if (block_) block_(button.tag(), button.titleLabel()->text());
}
