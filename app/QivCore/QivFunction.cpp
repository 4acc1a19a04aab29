/*
 * Passes messages to the current presenter, puts spinners into views, adjusts frames and turns
 * records into dictionaries and JSON, keeping no state of its own. Showing and hiding a spinner
 * are linked only by the view and a HUD type private to this source: hiding looks for that type
 * among the view's subviews, so callers hold no handle. The JSON text is written from the same
 * dictionary that getObjectData returns.
 */
#include "app/QivCore/QivFunction.hpp"

#include "app/QivCore/BaseModel.hpp"
#include "app/foundation/QivPresenter.hpp"
#include "platform/ui/ProgressHUD.hpp"

void QivFunction::showMessage(std::string_view text) { QivPresenter::current().showToast(std::string(text), 3.0); }

namespace {

// The indicator kind, told apart from the screens' own HUDs when hiding.
class QivIndicatorHUD : public ui::ProgressHUD {};

}  // namespace

void QivFunction::showIndicatorInView(const std::shared_ptr<ui::View>& view, std::string_view msg) {
    if (!view) return;
    auto hud = std::make_shared<QivIndicatorHUD>();
    hud->initWithView(view);
    hud->setLabelText(std::string(msg));
    // Without this a hidden spinner would stay among the subviews and be found again by each later
    // hide.
    hud->setRemoveFromSuperViewOnHide(true);
    view->addSubview(hud);
    hud->show(true);
}

void QivFunction::hideIndicatorInView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    auto subviews = view->subviews();  // hiding removes them from the view
    for (const auto& sub : subviews) {
        // The cast gives null for other subviews, a plain ui::ProgressHUD included, so those stay.
        // Two spinners shown in one view are both hidden.
        if (auto hud = std::dynamic_pointer_cast<QivIndicatorHUD>(sub)) hud->hide(true);
    }
}

void QivFunction::setOriginYOfView(const std::shared_ptr<ui::View>& view, double originY) {
    if (!view) return;
    auto frame = view->frame();
    frame.origin.y = originY;
    view->setFrame(frame);
}

void QivFunction::setsizeHeightOfView(const std::shared_ptr<ui::View>& view, double height) {
    if (!view) return;
    auto frame = view->frame();
    frame.size.height = height;
    view->setFrame(frame);
}

void QivFunction::setsizeWidthOfView(const std::shared_ptr<ui::View>& view, double width) {
    if (!view) return;
    auto frame = view->frame();
    frame.size.width = width;
    view->setFrame(frame);
}

void QivFunction::setAviewBelowBview(const std::shared_ptr<ui::View>& aview, const std::shared_ptr<ui::View>& bview) {
    if (!aview || !bview) return;
    // With bview at y 40 and 30 high, aview moves to y 80. The sum makes sense only when both
    // frames use the same coordinate space.
    setOriginYOfView(aview, bview->frame().origin.y + bview->frame().size.height + 10);
}

void QivFunction::showDebugMsg(std::string_view msg) {
    QivPresenter::current().showAlert(std::string(kDebugAlertTitle), std::string(msg), "确定");
}

base::Value QivFunction::getObjectData(const BaseModel& obj) { return record::objectData(obj); }

base::Value QivFunction::getObjectData(const std::shared_ptr<BaseModel>& obj) {
    // A null record gives an empty object, not a null value.
    return obj ? record::objectData(*obj) : base::Value::object();
}

std::string QivFunction::getJSON(const BaseModel& obj, int indent) {
    // Replacing bad UTF-8 keeps a damaged text from throwing out of the writer.
    return getObjectData(obj).dump(indent, ' ', false, base::Value::error_handler_t::replace);
}
