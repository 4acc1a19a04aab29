#include "app/foundation/AdditionsObserver.hpp"

#include "app/foundation/SharedInstance.hpp"
#include "app/foundation/UIApplication+Additions.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/Application.hpp"

void AdditionsObserver::load() {
    base::RunLoop::main().post([] { sharedInstance(); });
}

std::shared_ptr<AdditionsObserver> AdditionsObserver::sharedInstance() {
    return sharedInstanceOf<AdditionsObserver>("AdditionsObserver");
}

void AdditionsObserver::init() {
    base::NotificationCenter::defaultCenter().addObserver(
        shared_from_this(), ui::Application::kWillResignActiveNotification,
        [this](const base::Notification&) { appWillTerminate(); });
}

void AdditionsObserver::appWillTerminate() { setNotFirstRun(ui::Application::sharedApplication()); }

AdditionsObserver::~AdditionsObserver() { base::NotificationCenter::defaultCenter().removeObserver(this); }
