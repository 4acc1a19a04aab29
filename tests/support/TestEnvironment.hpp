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
#define KOVI_TEST_UNDER_TSAN 1
#elif defined(__SANITIZE_ADDRESS__)
#define KOVI_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KOVI_TEST_UNDER_TSAN 1
#elif __has_feature(address_sanitizer)
#define KOVI_TEST_UNDER_ASAN 1
#endif
#endif
#if defined(KOVI_TEST_UNDER_TSAN)
inline constexpr double kRealTimeAllowance = 10;
#elif defined(KOVI_TEST_UNDER_ASAN)
inline constexpr double kRealTimeAllowance = 5;
#else
inline constexpr double kRealTimeAllowance = 1;
#endif

// ThreadSanitizer keeps shadow memory several times the size of every byte a
// program touches: a program's resident size there says nothing of what it
// keeps, and a test of it checks the rest only.
#if defined(KOVI_TEST_UNDER_TSAN)
inline constexpr bool kResidentSizeIsTheProgramsOwn = false;
#else
inline constexpr bool kResidentSizeIsTheProgramsOwn = true;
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
