/*
 * Checks how the app tells a first launch, or the first launch of a new version, from a number
 * kept in the user defaults under "version". The running version is read from an Info.json that
 * the fixture writes into its own bundle folder, so a test can play an update by writing another
 * one. AdditionsObserver closes the circle by storing the running version when the app goes to the
 * background.
 */
#include "app/foundation/UIApplication+Additions.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "app/foundation/AdditionsObserver.hpp"
#include "platform/base/Bundle.hpp"
#include "platform/base/Files.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/UserDefaults.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class FirstRunFlagsTest : public kovi::testing::AppTest {
protected:
    FirstRunFlagsTest() {
        ui::Application::sharedApplication().reset();
        base::Bundle::main().setResourcesDirectory(env.home() / "bundle");
        setBundleVersion("2.1");
    }
    ~FirstRunFlagsTest() override { ui::Application::sharedApplication().reset(); }

    // Takes a Value, because the version may stand in the file as a text or as a number.
    void setBundleVersion(const base::Value& version) {
        base::Files::makeDirectories(env.home() / "bundle");
        ASSERT_TRUE(base::Files::writeAtomic(env.home() / "bundle" / "Info.json",
                                             base::Value{{"CFBundleVersion", version}}.dump()));
    }

    ui::Application& app = ui::Application::sharedApplication();
};

TEST_F(FirstRunFlagsTest, TheVersionIsTheBundleVersionsLeadingNumber) {
    struct Case {
        base::Value bundleVersion;
        float expected;
    };
    // Reading skips leading blanks and stops at the first character that no longer fits: "1.2.3"
    // gives 1.2 and "beta" gives 0.
    const std::vector<Case> cases{{"1.2.3", 1.2f}, {"10", 10.0f}, {" 3.5 beta", 3.5f}, {"beta", 0.0f}, {2.5, 2.5f}};
    for (const auto& c : cases) {
        setBundleVersion(c.bundleVersion);
        EXPECT_EQ(version(app), c.expected) << c.bundleVersion.dump();
    }
    std::filesystem::remove(env.home() / "bundle" / "Info.json");
    EXPECT_EQ(version(app), 0.0f);
}

TEST_F(FirstRunFlagsTest, TheFlagsFollowWhatIsStoredUnderVersion) {
    EXPECT_TRUE(isFirstRun(app));
    EXPECT_TRUE(isFirstRunCurrentVersion(app));

    setNotFirstRun(app);
    EXPECT_FALSE(isFirstRun(app));
    EXPECT_EQ(base::UserDefaults::standard().floatForKey("version"), 2.1f);
    EXPECT_FALSE(isFirstRunCurrentVersion(app));

    // An update: the stored version is an older one.
    setBundleVersion("2.2");
    EXPECT_FALSE(isFirstRun(app));
    // isFirstRun() asks only whether something is stored; this one compares the stored 2.1 with
    // the running 2.2.
    EXPECT_TRUE(isFirstRunCurrentVersion(app));

    setFirstRun(app);
    EXPECT_EQ(base::UserDefaults::standard().floatForKey("version"), -1.0f);
    EXPECT_FALSE(isFirstRun(app));
    EXPECT_TRUE(isFirstRunCurrentVersion(app));
}

TEST_F(FirstRunFlagsTest, EveryResignActiveRecordsTheRunningVersionForLaterLaunches) {
    app.enterForeground();
    AdditionsObserver::load();
    // Created once the main loop turns, not before.
    app.enterBackground();
    // Nothing was stored, since no observer existed yet to hear of it.
    EXPECT_TRUE(isFirstRun(app));
    app.enterForeground();

    base::RunLoop::main().runUntilIdle();
    app.enterBackground();
    EXPECT_FALSE(isFirstRun(app));
    EXPECT_EQ(base::UserDefaults::standard().floatForKey("version"), 2.1f);

    // What was synchronised is read again by the next launch.
    base::UserDefaults::resetStandard();
    EXPECT_FALSE(isFirstRun(app));
}

}  // namespace
