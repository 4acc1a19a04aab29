#include "platform/base/Keychain.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/base/Files.hpp"
#include "platform/base/Log.hpp"
#include "platform/base/UserDefaults.hpp"
#include "tests/support/TestEnvironment.hpp"

using base::Keychain;

class KeychainTest : public kovi::testing::AppTest {
protected:
    std::filesystem::path file = env.home() / "Library" / "Preferences" / "credentials.json";

    static unsigned modeOf(const std::filesystem::path& p) {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0) return 0;
        return st.st_mode & 0777;
    }
};

TEST_F(KeychainTest, KeepsSecretsInAnOwnerOnlyFileApartFromTheDefaults) {
    auto& keychain = Keychain::standard();
    EXPECT_EQ(keychain.file(), file);
    ASSERT_TRUE(keychain.set("member", "key", "k-123"));
    ASSERT_TRUE(keychain.set("HX_userPwd", "secret"));
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(file.parent_path()), 0700u);

    Keychain reopened(file);
    EXPECT_EQ(reopened.get("member", "key"), "k-123");
    EXPECT_EQ(reopened.get("HX_userPwd"), "secret");
    EXPECT_FALSE(reopened.get("member", "other").has_value());
    // Nothing of it reaches the user defaults.
    auto defaults = base::Files::read(base::UserDefaults::standard().file()).value_or("");
    EXPECT_EQ(defaults.find("secret"), std::string::npos);
}

TEST_F(KeychainTest, RemovesOneEntryAndSurvivesARestart) {
    {
        Keychain keychain(file);
        keychain.set("a", "x", "1");
        keychain.set("a", "y", "2");
        EXPECT_TRUE(keychain.remove("a", "x"));
        EXPECT_TRUE(keychain.remove("nothing", "here"));
    }
    Keychain reopened(file);
    EXPECT_FALSE(reopened.get("a", "x").has_value());
    EXPECT_EQ(reopened.get("a", "y"), "2");
}

TEST_F(KeychainTest, ACorruptFileReadsAsEmptyAndIsReplacedOwnerOnly) {
    for (const char* damaged : {"{\"kovi\": {\"HX_userPwd\": \"abc", "not json", "{\"kovi\": 5}"}) {
        ASSERT_TRUE(base::Files::writeAtomic(file, damaged));
        ::chmod(file.c_str(), 0644);
        int warnings = 0;
        base::setLogSink([&](base::LogLevel level, const std::string&) { warnings += level == base::LogLevel::Warning; });
        Keychain keychain(file);
        base::setLogSink(nullptr);
        EXPECT_FALSE(keychain.get("HX_userPwd").has_value()) << damaged;
        EXPECT_LE(warnings, 1);
        ASSERT_TRUE(keychain.set("HX_userPwd", "new"));
        EXPECT_EQ(modeOf(file), 0600u);
        EXPECT_EQ(Keychain(file).get("HX_userPwd"), "new");
    }
}
