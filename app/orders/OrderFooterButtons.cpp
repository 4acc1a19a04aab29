/*
 * Builds the parts of a row footer and places its buttons. makeButton gives every button the same
 * size at the origin, so a button has no real position until packButtons runs over the whole row.
 * A caller sets each button's hidden flag first and packs afterwards, and packs again whenever a
 * flag changes, because the layout is worked out from the flags as they stand at that moment.
 */
#include "app/orders/OrderFooterButtons.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Layer.hpp"

namespace order_footer {

namespace {

const gfx::Color kAccent = gfx::Color::fromRGB(101, 200, 208);
const gfx::Color kBorder = gfx::Color::fromRGB(190, 190, 190);
const gfx::Color kTitle = gfx::Color::fromRGB(77, 77, 77);
const gfx::Color kLine = gfx::Color::fromRGB(220, 220, 220);
constexpr double kButtonWidth = 70;
constexpr double kButtonHeight = 28;
constexpr double kButtonGap = 10;
constexpr double kEdge = 12;

}  // namespace

std::shared_ptr<ui::Button> makeButton(const std::string& title, bool primary) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, kButtonWidth, kButtonHeight});
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(primary ? gfx::Color::white() : kTitle, ui::ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::system(13));
    button->setBackgroundColor(primary ? kAccent : gfx::Color::white());
    button->layer()->setCornerRadius(4);
    button->layer()->setBorderWidth(1);
    button->layer()->setBorderColor(primary ? kAccent : kBorder);
    return button;
}

std::shared_ptr<ui::Label> makeInfoLabel() {
    auto label = ui::makeView<ui::Label>();
    label->setFont(gfx::Font::system(12));
    label->setTextColor(gfx::Color::fromRGB(130, 130, 130));
    return label;
}

std::shared_ptr<ui::View> makePanel(double width) {
    auto panel = ui::makeView({0, 0, width, kPanelHeight});
    panel->setBackgroundColor(gfx::Color::white());
    // The line stops 12 points short of either side, the same inset packButtons leaves right of
    // the last button.
    auto line = ui::makeView({kEdge, 0, width - 2 * kEdge, 1});
    line->setBackgroundColor(kLine);
    panel->addSubview(line);
    return panel;
}

// Walks the list backwards, so its last shown button sits at the right edge. With a width of 320,
// `right` starts at 308: the last shown button gets x 238, the one before it 158, the next 78.
void packButtons(const std::vector<std::shared_ptr<ui::Button>>& inOrder, double width, double y) {
    double right = width - kEdge;
    for (auto it = inOrder.rbegin(); it != inOrder.rend(); ++it) {
        // Skipped before `right` moves, so a hidden button leaves no hole; its old frame stays as
        // it was.
        if ((*it)->isHidden()) continue;
        (*it)->setFrame({right - kButtonWidth, y, kButtonWidth, kButtonHeight});
        right -= kButtonWidth + kButtonGap;
    }
}

}  // namespace order_footer
