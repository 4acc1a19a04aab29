/*
 * Passes short texts to the presenter in force and turns model records into JSON. The JSON text is
 * written from the same value that getObjectData answers, so the two forms hold the same fields.
 */
#include "app/foundation/QivFunction.hpp"

#include "app/QivCore/BaseModel.hpp"
#include "app/foundation/QivPresenter.hpp"

void QivFunction::showMessage(std::string_view text) { QivPresenter::current().showToast(std::string(text), 3.0); }

void QivFunction::showDebugMsg(std::string_view msg) {
    QivPresenter::current().showAlert(std::string(kDebugAlertTitle), std::string(msg), "确定");
}

base::Value QivFunction::getObjectData(const BaseModel& obj) { return record::objectData(obj); }

base::Value QivFunction::getObjectData(const std::shared_ptr<BaseModel>& obj) {
    // A null record gives an empty JSON object, not a JSON null.
    return obj ? record::objectData(*obj) : base::Value::object();
}

std::string QivFunction::getJSON(const BaseModel& obj, int indent) {
    // Replacing bad UTF-8 keeps a damaged text from throwing out of the writer.
    return getObjectData(obj).dump(indent, ' ', false, base::Value::error_handler_t::replace);
}
