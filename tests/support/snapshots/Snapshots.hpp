#pragma once
// Pictures of screens and views compared with the stored ones under
// tests/snapshots, so a change of look fails its test until a person has seen
// it and stored the new picture (`make snapshots`). Each picture drawn is also
// written beside the tests' working directory (snapshots/<name>.png) for
// people to look at; a picture that differs gets a <name>.diff.png there
// marking the pixels that changed.
//
//   EXPECT_TRUE(matchesSnapshot(*ui::render(*view), "widgets/badge"));

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "platform/gfx/Image.hpp"

namespace kovi::testing {

// Antialiasing may round a channel one way or the other from build to build;
// a real change moves far more than this.
inline constexpr int kSnapshotChannelTolerance = 16;

struct ImageDifference {
    bool sizeDiffers = false;
    // Pixels with a channel (premultiplied, 0-255) further apart than the tolerance.
    long differingPixels = 0;
    int largestChannelDifference = 0;
    bool same() const { return !sizeDiffers && differingPixels == 0; }
};

ImageDifference compareImages(const gfx::Image& stored, const gfx::Image& drawn,
                              int channelTolerance = kSnapshotChannelTolerance);
// `drawn` greyed, with the differing pixels in red; absent when sizes differ.
std::shared_ptr<gfx::Image> differenceImage(const gfx::Image& stored, const gfx::Image& drawn,
                                            int channelTolerance = kSnapshotChannelTolerance);

struct SnapshotFolders {
    std::filesystem::path stored;  // in the repository
    std::filesystem::path drawn;   // what this run drew, for people to look at
    bool storing = false;          // store what is drawn instead of comparing

    // tests/snapshots of the source tree, snapshots/ in the working
    // directory, storing when KOVI_UPDATE_SNAPSHOTS=1 (what `make snapshots` sets).
    static SnapshotFolders fromEnvironment();
};

// Compares `drawn` with <stored>/<name>.png.
[[nodiscard]] ::testing::AssertionResult matchesSnapshot(const gfx::Image& drawn, std::string_view name,
                                           const SnapshotFolders& folders = SnapshotFolders::fromEnvironment(),
                                           int channelTolerance = kSnapshotChannelTolerance);
[[nodiscard]] ::testing::AssertionResult matchesSnapshot(const std::shared_ptr<gfx::Image>& drawn, std::string_view name);

}  // namespace kovi::testing
