#include "tests/support/TestEnvironment.hpp"

#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/base/Files.hpp"
#include "platform/base/RunLoop.hpp"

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
}

TestEnvironment::~TestEnvironment() {
    auto& loop = base::RunLoop::main();
    loop.reset();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
}

}  // namespace kovi::testing
