/*
 * Makes a text button and wraps it in a bar item, returning both so a caller can place the item
 * and still change the button.
 */
#include "app/widgets/QivConfirmBarButton.hpp"

#include "platform/gfx/Color.hpp"

QivConfirmBarButton QivConfirmBarButton::make(ui::Action<ui::Control> action, const std::string& title) {
    QivConfirmBarButton made;
    made.button = ui::makeView<ui::Button>({30, 0, 42, 44});
    made.button->setTitle(title, ui::ControlState::Normal);
    // Dark on the app's light bars, where a white title would not be seen.
    made.button->setTitleColor(gfx::Color::fromWhite(0.16), ui::ControlState::Normal);
    // The same grey at 30% opacity, so a disabled button looks faded rather than vanishing.
    made.button->setTitleColor(gfx::Color::fromWhite(0.16, 0.3), ui::ControlState::Disabled);
    made.button->setBackgroundColor(gfx::Color::clear());
    made.button->addAction(std::move(action), ui::ControlEvents::TouchUpInside);
    made.item = std::make_shared<ui::BarButtonItem>();
    made.item->initWithCustomView(made.button);
    return made;
}
