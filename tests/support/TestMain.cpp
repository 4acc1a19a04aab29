#include <gtest/gtest.h>

#include "platform/base/RunLoop.hpp"

int main(int argc, char** argv) {
    // The main loop belongs to the thread that runs the tests.
    base::RunLoop::main();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
