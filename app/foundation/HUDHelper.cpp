/*
 * Puts HUDs over a view in two ways. The spinner and text functions take their HUD from
 * replaceHUDsOfView, while the toast attaches one of its own beside whatever is already there. The
 * overloads with a delay call the ones without and then schedule the hide. A null view yields a
 * null HUD, and the hide functions ignore null.
 */
#include "app/foundation/HUDHelper.hpp"

#include "platform/gfx/Font.hpp"

HUDHelper::HUDPtr HUDHelper::addHUDProgressInView(const ViewPtr& view, const std::string& text) {
    if (!view) return nullptr;
    auto hud = ui::ProgressHUD::replaceHUDsOfView(view);
    hud->setMode(ui::ProgressHUDMode::Indeterminate);
    hud->setDetailsLabelText(text);
    hud->show(true);
    return hud;
}

HUDHelper::HUDPtr HUDHelper::addHUDProgressInView(const ViewPtr& view, const std::string& text,
                                                  double hideAfterDelay) {
    auto hud = addHUDProgressInView(view, text);
    // Null here means the view was null, so there is nothing to hide. The delay counts from this
    // call, right after the HUD is shown.
    if (hud) hud->hide(true, hideAfterDelay);
    return hud;
}

HUDHelper::HUDPtr HUDHelper::addHUDInView(const ViewPtr& view, const std::string& text) {
    return addHUDInView_fontSize(view, text, 18, 1.0);
}

HUDHelper::HUDPtr HUDHelper::addHUDInView(const ViewPtr& view, const std::string& text, double hideAfterDelay) {
    auto hud = addHUDInView(view, text);
    if (hud) hud->hide(true, hideAfterDelay);
    return hud;
}

namespace {

void showText(ui::ProgressHUD& hud, const std::string& text, double fontSize) {
    // An empty text leaves the HUD's mode as it was and the font size unused; the HUD is shown all
    // the same.
    if (!text.empty()) {
        hud.setMode(ui::ProgressHUDMode::Text);
        hud.setDetailsLabelText(text);
        hud.setLabelFont(gfx::Font::boldSystem(fontSize));
    }
    hud.show(true);
}

}  // namespace

HUDHelper::HUDPtr HUDHelper::addHUDInView_fontSize(const ViewPtr& view, const std::string& text, double fontSize,
                                                   double alpha) {
    if (!view) return nullptr;
    auto hud = ui::ProgressHUD::replaceHUDsOfView(view);
    hud->setOpacity(alpha);
    showText(*hud, text, fontSize);
    return hud;
}

HUDHelper::HUDPtr HUDHelper::addToastInView(const ViewPtr& view, const std::string& text, double seconds) {
    if (!view) return nullptr;
    // Made by hand because replaceHUDsOfView would take away a spinner the screen still needs.
    auto hud = std::make_shared<ui::ProgressHUD>();
    hud->initWithView(view);
    // Without this each finished toast would stay behind as a hidden subview of the view.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setColor(gfx::Color::white().withAlpha(0.9));
    view->addSubview(hud);
    showText(*hud, text, 18);
    hud->hide(true, seconds);
    return hud;
}

void HUDHelper::hideHUDForView(const ViewPtr& view, bool animated) {
    if (view) ui::ProgressHUD::hideHUDForView(view, animated);
}

void HUDHelper::hideAllHUDsForView(const ViewPtr& view, bool animated) {
    if (view) ui::ProgressHUD::hideAllHUDsForView(view, animated);
}

void HUDHelper::hideHUD(const HUDPtr& hud, double afterDelay, bool animated) {
    if (hud) hud->hide(animated, afterDelay);
}
