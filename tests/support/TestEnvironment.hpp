#pragma once
// Every test starts from a clean app state: a fresh temporary home, a main run
// loop with no pending tasks and a manual clock.

#include <gtest/gtest.h>

#include <filesystem>

namespace kovi::testing {

// Under a sanitizer the code runs several times slower. What waits on real
// time (another process's pace, a player's time-out for its first packets)
// allows this many times its ordinary bound; the test run's own limits grow
// the same way (KOVI_TEST_TIMEOUT in cmake/Kovi.cmake). ThreadSanitizer slows
// code down more than AddressSanitizer (every memory access and every lock
// goes through its bookkeeping, 5 to 15 times the time against about 2), and
// its whole suite runs several such programs at once: there, a live show's
// player waited five times its ordinary time-out for its first packets in vain.
#if defined(__SANITIZE_THREAD__)
inline constexpr double kRealTimeAllowance = 10;
#elif defined(__SANITIZE_ADDRESS__)
inline constexpr double kRealTimeAllowance = 5;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr double kRealTimeAllowance = 10;
#elif __has_feature(address_sanitizer)
inline constexpr double kRealTimeAllowance = 5;
#else
inline constexpr double kRealTimeAllowance = 1;
#endif
#else
inline constexpr double kRealTimeAllowance = 1;
#endif

class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    const std::filesystem::path& home() const { return home_; }

private:
    std::filesystem::path home_;
};

// A fixture base that gives each test its own TestEnvironment.
class AppTest : public ::testing::Test {
protected:
    TestEnvironment env;
};

}  // namespace kovi::testing
