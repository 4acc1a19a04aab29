// Every input the fuzzers were seeded with or ever crashed on goes through the
// same entry function here, so a regression fails the ordinary test run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/Files.hpp"
#include "platform/base/Log.hpp"
#include "tools/fuzz_support/FuzzEntries.hpp"

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    int (*entry)(const std::uint8_t*, std::size_t);
};

class FuzzCorpusTest : public ::testing::TestWithParam<Target> {
protected:
    void SetUp() override {
        base::setLogSink([](base::LogLevel, const std::string&) {});
    }
    void TearDown() override { base::setLogSink(nullptr); }

    static fs::path toolDir(const char* name) {
        const char* source = std::getenv("KOVI_SOURCE_DIR");
        return fs::path(source ? source : ".") / "tools" / name;
    }

    // The files of corpus/ and crashes/, in a stable order.
    static std::vector<fs::path> inputs(const fs::path& dir) {
        std::vector<fs::path> files;
        for (const char* kind : {"corpus", "crashes"}) {
            std::error_code ec;
            for (fs::recursive_directory_iterator it(dir / kind, ec), end; !ec && it != end; it.increment(ec)) {
                if (it->is_regular_file() && it->path().filename() != ".gitkeep") files.push_back(it->path());
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_P(FuzzCorpusTest, EverySeedAndSavedCrashInputGoesThroughWithoutFault) {
    auto files = inputs(toolDir(GetParam().name));
    ASSERT_FALSE(files.empty()) << "no seed corpus under " << toolDir(GetParam().name);
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        auto bytes = base::Files::read(file);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(GetParam().entry(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpusTest,
                         ::testing::Values(Target{"fuzz_image", &fuzz::image}, Target{"fuzz_reply", &fuzz::reply},
                                           Target{"fuzz_im_frames", &fuzz::imFrames},
                                           Target{"fuzz_html", &fuzz::html},
                                           Target{"fuzz_sandbox", &fuzz::sandbox}),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

// libFuzzer stops before its first run on a dictionary line it cannot read:
// each entry is a quoted text, optionally named, whose only escapes are \\,
// \" and \xHH ("\n" is not one).
TEST(FuzzDictionaryTest, EachDictionaryIsOneLibFuzzerReads) {
    const char* source = std::getenv("KOVI_SOURCE_DIR");
    const std::regex entry(R"re(^([A-Za-z0-9_]+=)?"([^"\\]|\\[\\"]|\\x[0-9A-Fa-f]{2})*"$)re");
    int dictionaries = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(fs::path(source ? source : ".") / "tools", ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().extension() != ".dict") continue;
        ++dictionaries;
        auto text = base::Files::read(it->path());
        ASSERT_TRUE(text) << it->path();
        std::istringstream lines(*text);
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            if (line.empty() || line.front() == '#') continue;
            EXPECT_TRUE(std::regex_match(line, entry)) << it->path().filename().string() << ":" << number << ": " << line;
        }
    }
    EXPECT_GT(dictionaries, 0) << "no dictionary under tools/";
}

}  // namespace
