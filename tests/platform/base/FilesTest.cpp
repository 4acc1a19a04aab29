#include "platform/base/Files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/Keychain.hpp"
#include "platform/base/UserDefaults.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

namespace fs = std::filesystem;

class FilesTest : public kovi::testing::AppTest {
protected:
    fs::path preferences = env.home() / "Library" / "Preferences";

    static unsigned modeOf(const fs::path& p) {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0) return 0;
        return st.st_mode & 0777;
    }

    // The id of a process that has ended.
    static pid_t deadProcess() {
        pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }

    static void plant(const fs::path& file, const std::string& bytes) {
        ASSERT_TRUE(base::Files::writeAtomic(file, bytes));
    }

    static std::vector<std::string> namesIn(const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(FilesTest, StoresRemoveTempFilesThatACrashedWriteLeftWhenTheyOpen) {
    const auto dead = std::to_string(deadProcess());
    const auto mine = std::to_string(::getpid());
    for (const char* store : {"credentials.json", "defaults.json"}) {
        plant(preferences / store, "{}");
        plant(preferences / (std::string(store) + ".tmp." + dead + ".0"), R"({"kovi":{"key":"old-key"}})");
        plant(preferences / (std::string(store) + ".tmp." + mine + ".7"), R"({"kovi":{"key":"older-key"}})");
        // Process 1 is running: its write may be in progress.
        plant(preferences / (std::string(store) + ".tmp.1.0"), "{}");
    }
    plant(preferences / "credentials.json.bak", "{}");

    base::Keychain keychain(preferences / "credentials.json");
    base::UserDefaults defaults(preferences / "defaults.json");

    EXPECT_EQ(namesIn(preferences),
              (std::vector<std::string>{"credentials.json", "credentials.json.bak", "credentials.json.tmp.1.0",
                                        "defaults.json", "defaults.json.tmp.1.0"}));
}

TEST_F(FilesTest, ARewriteIsNeverReadableMoreWidelyThanTheFileItReplaces) {
    const auto file = env.home() / "Documents" / "private.json";
    plant(file, "old");
    ::chmod(file.c_str(), 0600);
    ASSERT_TRUE(base::Files::writeAtomic(file, "new"));
    EXPECT_EQ(base::Files::read(file), "new");
    EXPECT_EQ(modeOf(file), 0600u);

    ASSERT_TRUE(base::Files::writeAtomic(file, "secret", /*ownerOnly=*/true));
    EXPECT_EQ(modeOf(file), 0600u);

    const auto fresh = env.home() / "Documents" / "fresh.json";
    ASSERT_TRUE(base::Files::writeAtomic(fresh, "x"));
    EXPECT_EQ(modeOf(fresh) & 0600u, 0600u);
    // Nothing of the writes is left beside the files.
    EXPECT_EQ(namesIn(file.parent_path()), (std::vector<std::string>{"fresh.json", "private.json"}));
}

}  // namespace
