// How the programs the app meets end, and what a test makes of the end of a
// program it started.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>
#include <regex>

#include "tests/support/ChildProcess.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {
namespace {

// A sanitizer's report from a program a test started once went unseen
// unless the test failed for another reason.
TEST(StartedProgramTest, ASanitizersFindingOrASignalNobodySentFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            ChildProcess program({"/bin/sh", "-c", "echo '==7==ERROR: AddressSanitizer: heap-use-after-free' >&2"});
            program.wait(5);
        },
        "reported a sanitizer's finding");
    EXPECT_NONFATAL_FAILURE(
        {
            ChildProcess program({"/bin/sh", "-c", "echo 'Pictures.cpp:3:5: runtime error: signed integer overflow'"});
            program.wait(5);
        },
        "reported a sanitizer's finding");
    EXPECT_NONFATAL_FAILURE(
        {
            ChildProcess program({"/bin/sh", "-c", "kill -SEGV $$"});
            program.wait(5);
        },
        "ended by signal 11, which nobody sent");
    // Signals the test sent, its own stop's included, are how it meant the program to end.
    ChildProcess killed({"/bin/sleep", "30"});
    ASSERT_TRUE(killed.signal(SIGKILL));
    EXPECT_EQ(killed.wait(5), 128 + SIGKILL);
    ChildProcess stopped({"/bin/sleep", "30"});
}

class ImdEndTest : public AppTest {};

// A stop signal that came while the hub was ending reached a run loop that
// had gone with the program's statics.
TEST_F(ImdEndTest, AnyNumberOfStopSignalsEndTheHubWithZero) {
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        ChildProcess imd({KOVI_IMD_PROGRAM, "--port", "0", "--http-port", "0"});
        ASSERT_TRUE(imd.waitFor(std::regex("imd listening on"), 30));
        EXPECT_EQ(endUnderStopSignals(imd), 0);
    }
}

}  // namespace
}  // namespace kovi::testing
