#include "tests/support/TestEnvironment.hpp"

#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/base/Bundle.hpp"
#include "platform/base/Date.hpp"
#include "platform/base/Files.hpp"
#include "platform/base/Keychain.hpp"
#include "platform/base/Locale.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/base/TimeZone.hpp"
#include "platform/base/UserDefaults.hpp"
#include "platform/net/HttpClient.hpp"

namespace kovi::testing {

TestEnvironment::TestEnvironment() {
    static std::atomic<int> counter{0};
    home_ = std::filesystem::temp_directory_path() /
            ("kovi-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
    std::filesystem::create_directories(home_);
    base::Files::setHome(home_);
    auto& loop = base::RunLoop::main();
    loop.reset();
    loop.useManualClock(1000.0);
    // A Chinese device in Shanghai whose wall clock reads 2015-06-01 12:00:00
    // and moves with the manual clock.
    base::Locale::setCurrent("zh_CN");
    base::TimeZone::setCurrent("Asia/Shanghai");
    base::Date::setNowProvider([] { return 1433131200.0 + (base::RunLoop::main().now() - 1000.0); });
    base::UserDefaults::resetStandard();
    base::Keychain::resetStandard();
    base::NotificationCenter::defaultCenter().reset();
    base::Bundle::main().setResourcesDirectory(base::Bundle::defaultResourcesDirectory());
    base::LocalizedStrings::shared().reset();
    base::runTestResets();
}

TestEnvironment::~TestEnvironment() {
    auto& loop = base::RunLoop::main();
    // Outcomes of requests the test left running must not land in the next
    // test's loop, where what they captured no longer exists.
    if (!net::HttpClient::shared().waitUntilSettled(10)) {
        ADD_FAILURE() << "requests were still running ten seconds after the test";
    }
    loop.reset();
    base::NotificationCenter::defaultCenter().reset();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
}

}  // namespace kovi::testing
