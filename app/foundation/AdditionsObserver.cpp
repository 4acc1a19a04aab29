#include "app/foundation/AdditionsObserver.hpp"

#include "app/foundation/UIApplication+Additions.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/ui/Application.hpp"

namespace {

std::shared_ptr<AdditionsObserver>& additionsObserverInstance() {
    static std::shared_ptr<AdditionsObserver> instance;
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset("AdditionsObserver", [] { instance.reset(); }), true);
    return instance;
}

}  // namespace

void AdditionsObserver::load() {
    base::RunLoop::main().post([] { sharedInstance(); });
}

std::shared_ptr<AdditionsObserver> AdditionsObserver::sharedInstance() {
    auto& instance = additionsObserverInstance();
    if (!instance) {
        instance = std::make_shared<AdditionsObserver>();
        instance->init();
    }
    return instance;
}

void AdditionsObserver::init() {
    base::NotificationCenter::defaultCenter().addObserver(
        shared_from_this(), ui::Application::kWillResignActiveNotification,
        [this](const base::Notification&) { appWillTerminate(); });
}

void AdditionsObserver::appWillTerminate() { setNotFirstRun(ui::Application::sharedApplication()); }

AdditionsObserver::~AdditionsObserver() { base::NotificationCenter::defaultCenter().removeObserver(this); }
