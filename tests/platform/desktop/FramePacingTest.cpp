// When the desktop window begins its pictures while something moves, on the
// run loop's test clock: the window asks how long to wait, waits that long in
// whole milliseconds (as the display's event wait does), draws, and asks again.

#include "platform/desktop/FramePacing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {
namespace {

constexpr double kFrameMs = 1000.0 / 60;

class FramePacingTest : public AppTest {
protected:
    // Pictures drawn one after another, each taking its milliseconds to draw:
    // the clock's time (in milliseconds) at which each began.
    std::vector<double> frameStarts(const std::vector<double>& drawingMs) {
        auto& loop = base::RunLoop::main();
        std::vector<double> starts;
        for (double drawing : drawingMs) {
            const double wait = pacing.untilNextFrame(loop.now());
            if (wait > 0) loop.advance(std::ceil(wait * 1000) / 1000);
            pacing.frameBegins(loop.now());
            starts.push_back(loop.now() * 1000);
            loop.advance(drawing / 1000);
        }
        return starts;
    }

    desktop::FramePacing pacing;
};

TEST_F(FramePacingTest, AnAnimationsFramesBeginASixtiethOfASecondApartHoweverLongEachTakesToDraw) {
    struct Case {
        const char* what;
        double drawingMs;
    };
    const Case cases[] = {{"light frames", 2.5}, {"a heavy screen", 9.7}, {"frames taking nearly their whole time", 15.9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pacing = {};
        const auto starts = frameStarts(std::vector<double>(61, c.drawingMs));
        for (std::size_t i = 1; i < starts.size(); ++i) {
            // Waits come in whole milliseconds, so a picture may begin up to one late; the next keeps the grid.
            EXPECT_NEAR(starts[i] - starts[i - 1], kFrameMs, 1.0) << "frame " << i;
        }
        EXPECT_NEAR(starts.back() - starts.front(), 60 * kFrameMs, 1.0) << "sixty frames in a second";
    }
}

TEST_F(FramePacingTest, ASlowPictureOrARestDoesNotCrowdTheFramesAfterIt) {
    // A picture that took longer than its frame: the next begins as soon as it
    // is done, and the one after that is back on the grid.
    auto starts = frameStarts({2, 25, 2, 2});
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_NEAR(starts[1] - starts[0], kFrameMs, 1.0);
    EXPECT_NEAR(starts[2] - starts[1], 25, 1e-6);
    EXPECT_NEAR(starts[3] - starts[0], 3 * kFrameMs, 1.0);

    // After a rest the first picture begins at once, and the next a whole frame after it.
    base::RunLoop::main().advance(1.0);
    const double rested = base::RunLoop::main().now() * 1000;
    starts = frameStarts({2, 2});
    EXPECT_DOUBLE_EQ(starts[0], rested);
    EXPECT_NEAR(starts[1] - starts[0], kFrameMs, 1.0);
    EXPECT_GE(starts[1] - starts[0], kFrameMs - 1e-6);
}

}  // namespace
}  // namespace kovi::testing
