#include "platform/base/Bundle.hpp"

#include <gtest/gtest.h>

#include "platform/base/Files.hpp"
#include "tests/support/TestEnvironment.hpp"

class BundleTest : public kovi::testing::AppTest {
protected:
    std::filesystem::path resources = env.home() / "resources";
    base::Bundle bundle{resources};

    void SetUp() override {
        ASSERT_TRUE(base::Files::writeAtomic(resources / "logo.png", "png"));
        ASSERT_TRUE(base::Files::writeAtomic(resources / "guide" / "page1.png", "page"));
        ASSERT_TRUE(base::Files::writeAtomic(resources / "a" / "dup.txt", "first"));
        ASSERT_TRUE(base::Files::writeAtomic(resources / "b" / "dup.txt", "second"));
    }
};

TEST_F(BundleTest, FindsResourcesByNameAndTypeInAnyFolder) {
    EXPECT_EQ(bundle.pathForResource("logo", "png"), resources / "logo.png");
    EXPECT_EQ(bundle.pathForResource("logo.png"), resources / "logo.png");
    EXPECT_EQ(bundle.pathForResource("page1", "png"), resources / "guide" / "page1.png");
    EXPECT_EQ(bundle.pathForResource("guide/page1", "png"), resources / "guide" / "page1.png");
    EXPECT_EQ(bundle.pathForResource("dup", "txt"), resources / "a" / "dup.txt");  // the same every time
}

TEST_F(BundleTest, AMissingResourceIsAbsent) {
    EXPECT_FALSE(bundle.pathForResource("logo", "jpg").has_value());
    EXPECT_FALSE(bundle.pathForResource("", "png").has_value());
    EXPECT_FALSE(bundle.pathForResource("../resources/logo", "png").has_value());
    base::Files::remove(resources / "logo.png");
    EXPECT_FALSE(bundle.pathForResource("logo", "png").has_value());
    bundle.setResourcesDirectory(env.home() / "no-such-folder");
    EXPECT_FALSE(bundle.pathForResource("page1", "png").has_value());
}

TEST_F(BundleTest, MainBundleDefaultsToTheAppResourcesOfTheTree) {
    auto dir = base::Bundle::main().resourcesDirectory();
    EXPECT_EQ(dir.filename(), "resources");
    EXPECT_EQ(dir.parent_path().filename(), "app");
}

TEST_F(BundleTest, TheInformationListIsReadFromInfoJsonAndIsEmptyWithoutIt) {
    EXPECT_EQ(bundle.infoDictionary(), base::Value::object());
    ASSERT_TRUE(base::Files::writeAtomic(resources / "Info.json", R"({"CFBundleVersion": "1.2.3"})"));
    EXPECT_EQ(bundle.infoDictionary()["CFBundleVersion"], "1.2.3");
    ASSERT_TRUE(base::Files::writeAtomic(resources / "Info.json", "{ cut off"));
    EXPECT_EQ(bundle.infoDictionary(), base::Value::object());
    // The app's own bundle names its version.
    base::Bundle app(base::Bundle::defaultResourcesDirectory());
    EXPECT_TRUE(app.infoDictionary().contains("CFBundleVersion"));
}
