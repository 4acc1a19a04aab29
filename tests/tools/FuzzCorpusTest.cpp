// Every input the fuzzers were seeded with or ever crashed on goes through the
// same entry function here, so a regression fails the ordinary test run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

}  // namespace
