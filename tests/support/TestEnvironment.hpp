#pragma once
// Every test starts from a clean app state: a fresh temporary home, a main run
// loop with no pending tasks and a manual clock.

#include <gtest/gtest.h>

#include <filesystem>

namespace kovi::testing {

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
