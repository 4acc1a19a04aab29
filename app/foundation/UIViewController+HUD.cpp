/*
 * Keeps at most one progress HUD for each view controller in a static map keyed by the
 * controller's address, and shows brief hints over the key window. showHudInView fills the slot
 * and hideHud reads it, while the hints go through HUDHelper and leave the slot alone. The map has
 * no lock, so these calls belong on one thread.
 */
#include "app/foundation/UIViewController+HUD.hpp"

#include <map>

#include "app/foundation/HUDHelper.hpp"
#include "platform/ui/Window.hpp"

namespace {

// The slot lives beside the controller, as an associated object did. The weak
// owner tells a live controller from a dead one that left its address behind.
struct HudSlot {
    std::weak_ptr<const ui::Responder> owner;
    std::shared_ptr<ui::ProgressHUD> hud;
};

std::map<const ui::ViewController*, HudSlot>& slots() {
    static std::map<const ui::ViewController*, HudSlot> map;
    // Dead entries go before each lookup, so a new controller built at a reused address does not
    // find its predecessor's HUD.
    std::erase_if(map, [](const auto& entry) { return entry.second.owner.expired(); });
    return map;
}

}  // namespace

std::shared_ptr<ui::ProgressHUD> HUD(const ui::ViewController& controller) {
    auto& map = slots();
    auto it = map.find(&controller);
    return it == map.end() ? nullptr : it->second.hud;
}

void setHUD(const ui::ViewController& controller, std::shared_ptr<ui::ProgressHUD> hud) {
    auto& map = slots();
    // This is empty for a controller not held by a shared_ptr. Such a controller gets no slot, as
    // nothing could tell later that it has died.
    auto owner = controller.weak_from_this();
    if (hud && !owner.expired()) {
        map[&controller] = HudSlot{std::move(owner), std::move(hud)};
    } else {
        map.erase(&controller);
    }
}

void showHudInView(const ui::ViewController& controller, const std::shared_ptr<ui::View>& view,
                   const std::string& hint) {
    if (!view) return;
    auto hud = std::make_shared<ui::ProgressHUD>();
    hud->initWithView(view);
    hud->setLabelText(hint);
    view->addSubview(hud);
    hud->show(true);
    setHUD(controller, hud);
}

void showHint(const ui::ViewController&, const std::string& hint) {
    HUDHelper::addHUDInView(ui::Window::keyWindow(), hint, 2.0);
}

void showHint(const ui::ViewController&, const std::string& hint, double yOffset) {
    if (auto hud = HUDHelper::addHUDInView(ui::Window::keyWindow(), hint, 2.0)) hud->setYOffset(yOffset);
}

void hideHud(const ui::ViewController& controller) {
    // The slot keeps its HUD after hiding, so HUD() still returns it until setHUD replaces or
    // clears it.
    if (auto hud = HUD(controller)) hud->hide(true);
}
