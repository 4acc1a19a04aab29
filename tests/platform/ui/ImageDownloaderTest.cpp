#include "platform/ui/ImageDownloader.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "tests/support/FakeMarketServer.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using kovi::testing::Reply;

// A real picture of the given size, as PNG or JPEG bytes.
std::string pictureBytes(double width, double height, bool jpeg = false) {
    auto image = gfx::Image::create({width, height});
    auto bytes = jpeg ? image->jpegData(0.9) : image->pngData();
    return bytes.value_or("");
}

struct Answer {
    bool done = false;
    std::shared_ptr<gfx::Image> image;
    std::optional<base::Error> error;
    ui::ImageCacheType from = ui::ImageCacheType::None;
};

class ImageDownloaderTest : public kovi::testing::AppTest {
protected:
    ImageDownloaderTest() {
        server.onPath("/a.png", Reply::of(pictureBytes(4, 3)).as("image/png"));
        server.onPath("/b.jpg", Reply::of(pictureBytes(8, 6, true)).as("image/jpeg"));
        placeholder = gfx::Image::create({1, 1});
    }

    std::string url(const std::string& path) const { return server.baseUrl() + path; }
    ui::ImageCompletion into(Answer& answer) {
        return [&answer](const std::shared_ptr<gfx::Image>& image, const std::optional<base::Error>& error,
                         ui::ImageCacheType from, const std::string&) {
            answer = {true, image, error, from};
        };
    }
    bool wait(const Answer& answer) {
        return base::RunLoop::main().runUntil([&] { return answer.done; });
    }
    std::size_t filesOnDisk() const {
        auto dir = ui::ImageDownloader::diskCacheDirectory();
        if (!std::filesystem::exists(dir)) return 0;
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator{}));
    }

    kovi::testing::FakeMarketServer server;
    std::shared_ptr<gfx::Image> placeholder;
};

TEST_F(ImageDownloaderTest, ThreeViewsOfOneAddressShareOneDownloadThenMemoryThenDiskAfterARestart) {
    std::vector<std::shared_ptr<ui::ImageView>> views;
    std::vector<Answer> answers(3);
    for (int i = 0; i < 3; ++i) {
        views.push_back(ui::makeView<ui::ImageView>({0, 0, 40, 30}));
        ui::setImageWithURL(views.back(), url("/a.png"), placeholder, into(answers[static_cast<std::size_t>(i)]));
        EXPECT_EQ(views.back()->image(), placeholder);  // at once
    }
    for (const auto& a : answers) ASSERT_TRUE(wait(a));

    EXPECT_EQ(server.requestCount(), 1u);
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(views[i]->image());
        EXPECT_EQ(views[i]->image()->size(), (gfx::Size{4, 3}));
        EXPECT_EQ(answers[i].from, ui::ImageCacheType::None);
    }

    Answer fromMemory;
    auto fourth = ui::makeView<ui::ImageView>();
    ui::setImageWithURL(fourth, url("/a.png"), placeholder, into(fromMemory));
    EXPECT_EQ(fourth->image(), views[0]->image());  // the picture at once, no placeholder flash
    EXPECT_FALSE(fromMemory.done);                  // the completion still comes later, like any other
    base::RunLoop::main().runOnce();
    EXPECT_TRUE(fromMemory.done);
    EXPECT_EQ(fromMemory.from, ui::ImageCacheType::Memory);

    ui::ImageDownloader::resetShared();
    Answer fromDisk;
    auto fifth = ui::makeView<ui::ImageView>();
    ui::setImageWithURL(fifth, url("/a.png"), placeholder, into(fromDisk));
    ASSERT_TRUE(wait(fromDisk));
    EXPECT_EQ(fromDisk.from, ui::ImageCacheType::Disk);
    EXPECT_EQ(fifth->image()->size(), (gfx::Size{4, 3}));
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(ImageDownloaderTest, AnswersThatAreNoPictureLeaveThePlaceholderAndReportTheError) {
    std::string truncated = pictureBytes(64, 64, true);
    truncated.resize(truncated.size() / 2);
    server.onPath("/page.png", Reply::of("<html><body>Not here</body></html>"));
    server.onPath("/cut.jpg", Reply::of(truncated).as("image/jpeg"));
    server.onPath("/missing.png", Reply::of("no such file", 404));
    struct Case {
        const char* path;
        long code;
    };
    for (const Case& c : {Case{"/page.png", ui::ImageDownloader::kErrorNotAnImage},
                          Case{"/cut.jpg", ui::ImageDownloader::kErrorNotAnImage},
                          Case{"/missing.png", 0},
                          Case{"", ui::ImageDownloader::kErrorNoAddress}}) {
        SCOPED_TRACE(c.path);
        auto view = ui::makeView<ui::ImageView>();
        Answer answer;
        ui::setImageWithURL(view, *c.path ? url(c.path) : "", placeholder, into(answer));
        ASSERT_TRUE(wait(answer));
        EXPECT_FALSE(answer.image);
        ASSERT_TRUE(answer.error);
        if (c.code != 0) {
            EXPECT_EQ(answer.error->code, c.code);
        }
        EXPECT_EQ(view->image(), placeholder);
    }
    EXPECT_EQ(filesOnDisk(), 0u);
}

TEST_F(ImageDownloaderTest, AReusedViewNeverShowsThePictureOfItsPreviousAddress) {
    server.onPath("/slow.png", Reply::of(pictureBytes(20, 20)).as("image/png"));
    auto view = ui::makeView<ui::ImageView>();
    Answer stale;
    Answer fresh;
    ui::setImageWithURL(view, url("/slow.png"), placeholder, into(stale));
    ui::setImageWithURL(view, url("/b.jpg"), placeholder, into(fresh));
    ASSERT_TRUE(wait(fresh));
    // Let the older answer arrive too: it lands in the cache, not in the view.
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] { return ui::ImageDownloader::shared().imageFromMemoryCache(url("/slow.png")) != nullptr; }));

    EXPECT_FALSE(stale.done);
    EXPECT_EQ(view->image()->size(), (gfx::Size{8, 6}));
}

TEST_F(ImageDownloaderTest, AButtonGetsItsImageAndBackgroundPerState) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    Answer image;
    Answer background;
    ui::setImageWithURL(button, url("/a.png"), ui::ControlState::Normal, placeholder, into(image));
    ui::setBackgroundImageWithURL(button, url("/b.jpg"), ui::ControlState::Normal, placeholder, into(background));
    ASSERT_TRUE(wait(image));
    ASSERT_TRUE(wait(background));
    EXPECT_EQ(button->imageForState(ui::ControlState::Normal)->size(), (gfx::Size{4, 3}));
    EXPECT_EQ(button->backgroundImageForState(ui::ControlState::Normal)->size(), (gfx::Size{8, 6}));
}

TEST_F(ImageDownloaderTest, TheMemoryCacheKeepsWithinItsLimitDroppingTheOldestFirst) {
    auto& downloader = ui::ImageDownloader::shared();
    downloader.setMemoryLimit(4 * 3 * 4 + 8 * 6 * 4 - 1);
    Answer a;
    Answer b;
    downloader.loadImage(url("/a.png"), into(a));
    ASSERT_TRUE(wait(a));
    downloader.loadImage(url("/b.jpg"), into(b));
    ASSERT_TRUE(wait(b));
    EXPECT_FALSE(downloader.imageFromMemoryCache(url("/a.png")));
    EXPECT_TRUE(downloader.imageFromMemoryCache(url("/b.jpg")));
    EXPECT_LE(downloader.memoryCost(), downloader.memoryLimit());
}

}  // namespace
