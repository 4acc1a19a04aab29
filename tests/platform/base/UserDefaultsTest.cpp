/*
 * Checks base::UserDefaults, a key-value store kept in a JSON file, mostly by writing through one
 * instance and reading through another on the same path, so that what is tested is the file and
 * not the memory of the first. The fixture supplies the path inside the test home and can collect
 * logged warnings. The tests cover absent keys, conversions between kinds, removal, damaged files
 * and the shared standard instance.
 */
#include "platform/base/UserDefaults.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/base/Files.hpp"
#include "platform/base/Log.hpp"
#include "tests/support/TestEnvironment.hpp"

using base::UserDefaults;
using base::Value;

class UserDefaultsTest : public kovi::testing::AppTest {
protected:
    // The same path that the standard instance uses, which the last test checks.
    std::filesystem::path file = env.home() / "Library" / "Preferences" / "defaults.json";
    std::vector<std::string> warnings;

    void captureWarnings() {
        base::setLogSink([this](base::LogLevel level, const std::string& line) {
            if (level == base::LogLevel::Warning) warnings.push_back(line);
        });
    }
    // The sink captures the fixture, so it must be taken out before the fixture is destroyed;
    // otherwise a later log line would call into a dead object.
    void TearDown() override { base::setLogSink(nullptr); }
};

TEST_F(UserDefaultsTest, AbsentKeysReadAsThePlatformDefaults) {
    UserDefaults defaults(file);
    EXPECT_FALSE(defaults.boolForKey("firstStart"));
    EXPECT_EQ(defaults.integerForKey("count"), 0);
    EXPECT_EQ(defaults.floatForKey("version"), 0.0f);
    EXPECT_EQ(defaults.doubleForKey("version"), 0.0);
    EXPECT_EQ(defaults.stringForKey("clientId"), "");
    EXPECT_FALSE(defaults.objectForKey("showCallInfo").has_value());
    EXPECT_FALSE(defaults.dictionaryForKey("curMember").has_value());
    EXPECT_FALSE(defaults.arrayForKey("list").has_value());
    EXPECT_FALSE(defaults.dataForKey("requests").has_value());
}

TEST_F(UserDefaultsTest, ANewInstanceReadsWhatTheOldOneWrote) {
    Value member = {{"member_id", "42"}, {"member_name", "张三"}, {"goods", {1, 2}}};
    // The length is given because the text starts with a NUL: built from the literal alone, the
    // string would be empty.
    std::string bytes("\x00\x01\xFFkeyed", 8);
    {
        UserDefaults defaults(file);
        defaults.setBool(true, "firstStart");
        defaults.setFloat(1.1f, "version");
        defaults.setInteger(13800138000LL, "phone");
        defaults.setObject("device-token", "clientId");
        defaults.setObject(member, "curMember");
        defaults.setData(bytes, "bob");
        defaults.setObject({{"room1", ""}}, "OnceJoinedChatrooms_bob");
        EXPECT_TRUE(defaults.synchronize());
    }
    UserDefaults reopened(file);
    EXPECT_TRUE(reopened.boolForKey("firstStart"));
    // Compared as a float: 1.1f is not the double 1.1, so the value must come back to the same
    // single-precision number.
    EXPECT_EQ(reopened.floatForKey("version"), 1.1f);
    EXPECT_EQ(reopened.integerForKey("phone"), 13800138000LL);
    EXPECT_EQ(reopened.stringForKey("clientId"), "device-token");
    EXPECT_EQ(reopened.dictionaryForKey("curMember"), member);
    EXPECT_EQ(reopened.dataForKey("bob"), bytes);
    EXPECT_EQ(reopened.dictionaryForKey("OnceJoinedChatrooms_bob"), (Value{{"room1", ""}}));
}

TEST_F(UserDefaultsTest, OnlyAChangedValueRewritesTheFile) {
    UserDefaults defaults(file);
    defaults.setObject("token-1", "clientId");
    defaults.setObject(Value{{"member_id", "42"}}, "curMember");
    // The same values in a layout of ours: a rewrite would lay them out the store's way.
    const std::string ours = R"({"clientId":"token-1","curMember":{"member_id":"42"}})";
    // Written past the open instance, which still holds the same values in memory. Any rewrite by
    // the store would replace this layout, so comparing the bytes shows whether one took place.
    ASSERT_TRUE(base::Files::writeAtomic(file, ours));

    defaults.setObject("token-1", "clientId");
    defaults.setObject(Value{{"member_id", "42"}}, "curMember");
    // synchronize() also succeeds without touching the file when nothing has changed.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(base::Files::read(file), ours);

    defaults.setObject("token-2", "clientId");
    // No synchronize() is called here: a changed value reaches the file within the setter.
    EXPECT_NE(base::Files::read(file), ours);
    EXPECT_EQ(UserDefaults(file).stringForKey("clientId"), "token-2");
}

TEST_F(UserDefaultsTest, ConvertsBetweenKindsAsThePlatformDid) {
    UserDefaults defaults(file);
    defaults.setObject("YES", "a");
    defaults.setObject("0", "b");
    defaults.setObject(1, "c");
    defaults.setObject("12.5", "d");
    defaults.setObject(Value::object(), "e");
    EXPECT_TRUE(defaults.boolForKey("a"));
    EXPECT_FALSE(defaults.boolForKey("b"));
    EXPECT_TRUE(defaults.boolForKey("c"));
    EXPECT_EQ(defaults.stringForKey("c"), "1");
    // The text "12.5" read as an integer loses its fraction, while doubleForKey below keeps it.
    EXPECT_EQ(defaults.integerForKey("d"), 12);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("d"), 12.5);
    // A dictionary has no text form, so it reads like an absent key rather than as its JSON.
    EXPECT_EQ(defaults.stringForKey("e"), "");
    EXPECT_FALSE(defaults.dictionaryForKey("a").has_value());  // a text is no dictionary
}

TEST_F(UserDefaultsTest, RemovingOrSettingNullForgetsTheKeyAcrossRestarts) {
    {
        UserDefaults defaults(file);
        defaults.setObject("x", "gone");
        defaults.setObject("y", "nulled");
        defaults.removeObjectForKey("gone");
        // Setting null acts as a removal: after reopening, the key is absent, not present with a
        // null value.
        defaults.setObject(nullptr, "nulled");
    }
    UserDefaults reopened(file);
    EXPECT_FALSE(reopened.objectForKey("gone").has_value());
    EXPECT_FALSE(reopened.objectForKey("nulled").has_value());
}

TEST_F(UserDefaultsTest, ACorruptFileLoadsAsEmptyWithAWarning) {
    // Four ways for a load to fail: broken JSON, binary bytes, valid JSON of the wrong kind, and
    // an existing file of no length. The second has an explicit length because it starts with a
    // NUL.
    const std::string damaged[] = {
        std::string("{\"firstStart\": tr"),  // cut off mid-write
        std::string("\x00\xFF garbage", 10),
        std::string("[1, 2, 3]"),  // valid JSON, but not a dictionary
        std::string(""),
    };
    for (const auto& bytes : damaged) {
        ASSERT_TRUE(base::Files::writeAtomic(file, bytes));
        // The vector is shared by all rounds, so it is emptied to let the count below stand for
        // this file alone.
        warnings.clear();
        // Installed before the constructor runs, because the warning is expected while the file is
        // being loaded.
        captureWarnings();
        UserDefaults defaults(file);
        EXPECT_FALSE(defaults.boolForKey("firstStart"));
        EXPECT_EQ(warnings.size(), 1u);
        defaults.setBool(true, "firstStart");  // and it is usable again
        // A new instance reads the flag back, so the setter has replaced the damaged content with
        // a file that loads.
        EXPECT_TRUE(UserDefaults(file).boolForKey("firstStart"));
    }
}

TEST_F(UserDefaultsTest, StandardInstanceLivesInTheHomeAndRereadsItsFile) {
    auto& standard = UserDefaults::standard();
    EXPECT_EQ(standard.file(), file);
    standard.setBool(true, "isShowPicker");
    EXPECT_TRUE(UserDefaults(file).boolForKey("isShowPicker"));
    // The reference taken above stays usable across this call, and the next read finds the value
    // again from the file.
    UserDefaults::resetStandard();  // as after a restart
    EXPECT_TRUE(standard.boolForKey("isShowPicker"));
    // Unlike resetStandard(), this clears the stored values and removes the file as well.
    standard.reset();
    EXPECT_FALSE(standard.boolForKey("isShowPicker"));
    EXPECT_FALSE(base::Files::exists(file));
}
