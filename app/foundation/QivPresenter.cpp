#include "app/foundation/QivPresenter.hpp"

#include "platform/base/Log.hpp"

namespace {

class LogPresenter final : public QivPresenter {
public:
    void showAlert(const std::string& title, const std::string& message, const std::string&) override {
        base::logWarning("[alert] " + title + ": " + message);
    }
    void showToast(const std::string& text, double) override { base::logInfo("[message] " + text); }
};

std::shared_ptr<QivPresenter>& slot() {
    static std::shared_ptr<QivPresenter> presenter = std::make_shared<LogPresenter>();
    return presenter;
}

}  // namespace

QivPresenter& QivPresenter::current() { return *slot(); }

void QivPresenter::install(std::shared_ptr<QivPresenter> presenter) {
    slot() = presenter ? std::move(presenter) : std::make_shared<LogPresenter>();
}
