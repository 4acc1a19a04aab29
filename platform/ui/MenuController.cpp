#include "platform/ui/MenuController.hpp"

#include <algorithm>
#include <cmath>

#include "platform/base/TestResets.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/Window.hpp"

namespace ui {

namespace {

constexpr double kItemPadding = 12;
constexpr double kScreenMargin = 4;
const gfx::Color kBarColor = gfx::Color::fromRGB(30, 30, 30, 0.92);

// The small triangle under (or over) the bar, pointing at the target.
class MenuArrow : public View {
public:
    bool pointsDown = true;

    // Rows of half a point, narrowing towards the tip.
    void drawRect(gfx::Canvas& canvas, const gfx::Rect&) const override {
        const gfx::Rect b = bounds();
        constexpr double kStep = 0.5;
        for (double y = 0; y < b.height(); y += kStep) {
            const double fromTip = pointsDown ? b.height() - y : y;
            const double half = b.width() / 2 * fromTip / b.height();
            canvas.fillRect({b.midX() - half, b.minY() + y, 2 * half, kStep}, kBarColor);
        }
    }
};

}  // namespace

MenuController& MenuController::sharedMenuController() {
    static MenuController menu;
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset("ui::MenuController", [] { menu.reset(); }), true);
    return menu;
}

void MenuController::reset() {
    if (menu_) menu_->removeFromSuperview();
    menu_.reset();
    items_.clear();
    targetView_.reset();
    targetRect_ = {};
    Pasteboard::generalPasteboard().reset();
}

void MenuController::setMenuItems(std::vector<MenuItem> items) { items_ = std::move(items); }

void MenuController::setTargetRect(const gfx::Rect& rect, const std::shared_ptr<View>& view) {
    targetRect_ = rect;
    targetView_ = view;
}

bool MenuController::isMenuVisible() const { return menu_ && menu_->superview(); }

std::vector<std::shared_ptr<Button>> MenuController::itemButtons() const {
    std::vector<std::shared_ptr<Button>> buttons;
    if (!menu_ || menu_->subviews().empty()) return buttons;
    for (const auto& view : menu_->subviews().front()->subviews()) {
        if (auto button = std::dynamic_pointer_cast<Button>(view)) buttons.push_back(button);
    }
    return buttons;
}

void MenuController::setMenuVisible(bool visible, bool) {
    if (menu_) menu_->removeFromSuperview();
    menu_.reset();
    if (!visible || items_.empty()) return;
    auto target = targetView_.lock();
    auto window = target ? target->window() : nullptr;
    if (!window) return;

    const gfx::Font font = gfx::Font::system(14);
    auto bar = makeView<View>({0, 0, 0, kRowHeight});
    bar->setBackgroundColor(kBarColor);
    bar->layer()->setCornerRadius(8);
    double x = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i > 0) {
            auto line = makeView<View>({x, 6, 0.5, kRowHeight - 12});
            line->setBackgroundColor(gfx::Color::fromWhite(1, 0.35));
            bar->addSubview(line);
        }
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->titleLabel()->setFont(font);
        button->setTitle(items_[i].title, ControlState::Normal);
        button->setTitleColor(gfx::Color::white(), ControlState::Normal);
        button->setTitleColor(gfx::Color::fromWhite(1, 0.5), ControlState::Highlighted);
        const double width = std::ceil(button->titleLabel()->sizeThatFits({1000, kRowHeight}).width) + 2 * kItemPadding;
        button->setFrame({x, 0, width, kRowHeight});
        button->addAction([this, i] { run(i); }, ControlEvents::TouchUpInside);
        bar->addSubview(button);
        x += width;
    }
    gfx::Rect barFrame = bar->frame();
    barFrame.size.width = x;

    const gfx::Rect aim = target->convertRect_toView(targetRect_, window.get());
    const gfx::Rect screen = window->bounds();
    const bool above = aim.minY() - kRowHeight - kArrowHeight >= screen.minY() + kScreenMargin;
    const double top = above ? aim.minY() - kRowHeight - kArrowHeight : aim.maxY() + kArrowHeight;
    double left = aim.midX() - x / 2;
    left = std::clamp(left, screen.minX() + kScreenMargin, std::max(screen.minX() + kScreenMargin, screen.maxX() - kScreenMargin - x));

    // One holder over the bar and its arrow, so the menu moves and goes whole.
    menu_ = makeView<View>({left, above ? top : top - kArrowHeight, x, kRowHeight + kArrowHeight});
    menu_->setBackgroundColor(gfx::Color::clear());
    barFrame.origin = {0, above ? 0 : kArrowHeight};
    bar->setFrame(barFrame);
    menu_->addSubview(bar);
    auto arrow = makeView<MenuArrow>({std::clamp(aim.midX() - left - kArrowHeight, 6.0, std::max(6.0, x - 6 - 2 * kArrowHeight)),
                                      above ? kRowHeight : 0, 2 * kArrowHeight, kArrowHeight});
    arrow->pointsDown = above;
    arrow->setBackgroundColor(gfx::Color::clear());
    menu_->addSubview(arrow);
    window->addSubview(menu_);
}

void MenuController::run(std::size_t index) {
    if (index >= items_.size()) return;
    // The command may change the menu; it runs on its own copy.
    auto action = items_[index].action;
    setMenuVisible(false, true);
    if (action) action();
}

Pasteboard& Pasteboard::generalPasteboard() {
    static Pasteboard pasteboard;
    return pasteboard;
}

}  // namespace ui
