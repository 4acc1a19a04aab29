/*
 * Shows a HUD over the given view or, failing that, the key window. The error and success
 * shortcuts only pick a picture and go through show(), which schedules its own hide, whereas
 * showMessag leaves hiding to its caller. All return null when there is no view to use.
 */
#include "app/foundation/HUDShortcuts.hpp"

#include "platform/gfx/Image.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Window.hpp"

namespace {

// Can still return null when the application has no key window, so both callers check the result.
std::shared_ptr<ui::View> orKeyWindow(std::shared_ptr<ui::View> view) {
    if (view) return view;
    return ui::Application::sharedApplication().keyWindow();
}

}  // namespace

std::shared_ptr<ui::ProgressHUD> HUDShortcuts::show(const std::string& text, const std::string& icon,
                                                    std::shared_ptr<ui::View> view) {
    view = orKeyWindow(std::move(view));
    if (!view) return nullptr;
    auto hud = ui::ProgressHUD::showHUDAddedTo(view, true);
    hud->setLabelText(text);
    auto picture = std::make_shared<ui::ImageView>();
    picture->initWithImage(gfx::Image::named(icon));
    hud->setCustomView(picture);
    // The picture appears only in CustomView mode, so the view and the mode are set as a pair.
    hud->setMode(ui::ProgressHUDMode::CustomView);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, kShownSeconds);
    return hud;
}

std::shared_ptr<ui::ProgressHUD> HUDShortcuts::showError(const std::string& error, std::shared_ptr<ui::View> view) {
    return show(error, "error.png", std::move(view));
}

std::shared_ptr<ui::ProgressHUD> HUDShortcuts::showSuccess(const std::string& success,
                                                           std::shared_ptr<ui::View> view) {
    return show(success, "success.png", std::move(view));
}

std::shared_ptr<ui::ProgressHUD> HUDShortcuts::showMessag(const std::string& message, std::shared_ptr<ui::View> view) {
    view = orKeyWindow(std::move(view));
    if (!view) return nullptr;
    auto hud = ui::ProgressHUD::showHUDAddedTo(view, true);
    hud->setLabelText(message);
    // Once the caller hides the HUD it also leaves the view, so the returned pointer needs no
    // further cleanup.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setDimBackground(true);
    return hud;
}
