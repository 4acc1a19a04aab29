/*
 * Holds the presenter in force in a single slot that starts with the logging one. install() swaps
 * it and turns null into a new logging presenter, so the slot is never empty and current() can
 * dereference it unchecked.
 */
#include "app/foundation/QivPresenter.hpp"

#include "platform/base/Log.hpp"
#include "platform/base/TestResets.hpp"

namespace {

class LogPresenter final : public QivPresenter {
public:
    void showAlert(const std::string& title, const std::string& message, const std::string&) override {
        base::logWarning("[alert] " + title + ": " + message);
    }
    void showToast(const std::string& text, double) override { base::logInfo("[message] " + text); }
};

struct Slot {
    std::shared_ptr<QivPresenter> presenter = std::make_shared<LogPresenter>();
    Slot() {
        base::registerTestReset("QivPresenter", [] { QivPresenter::install(nullptr); });
    }
};

Slot& slot() {
    static Slot s;
    return s;
}

}  // namespace

// The reference does not own the presenter, and a later install() may destroy it, so fetch it anew
// for each message.
QivPresenter& QivPresenter::current() { return *slot().presenter; }

void QivPresenter::install(std::shared_ptr<QivPresenter> presenter) {
    slot().presenter = presenter ? std::move(presenter) : std::make_shared<LogPresenter>();
}
