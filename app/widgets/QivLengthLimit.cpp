/*
 * Shows the limit alert unless one is still visible; the weak reference lets a finished alert
 * count as none.
 */
#include "app/widgets/QivLengthLimit.hpp"

std::shared_ptr<ui::AlertView> QivLengthLimit::shownAlert() const {
    auto alert = alert_.lock();
    return alert && alert->isVisible() ? alert : nullptr;
}

void QivLengthLimit::showAlertOnce() {
    if (shownAlert()) return;
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle(title_, message_, {}, button_);
    alert->show();
    alert_ = alert;
}
