#include "platform/ui/ImageDownloader.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/base/RunLoop.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Render.hpp"
#include "tests/support/FakeMarketServer.hpp"
#include "tests/support/TestEnvironment.hpp"

#if defined(__has_include)
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#endif
#endif

namespace {

using kovi::testing::Reply;

// A real picture of the given size, as PNG or JPEG bytes.
std::string pictureBytes(double width, double height, bool jpeg = false) {
    auto image = gfx::Image::create({width, height});
    auto bytes = jpeg ? image->jpegData(0.9) : image->pngData();
    return bytes.value_or("");
}

// A PNG of `width` x `height` transparent pixels whose rows are one deflate
// stream of back references: about 13 bits for every 258 bytes of zeros, so
// a picture of 200 MB of pixels fits in about a megabyte.
std::string pictureBomb(std::uint32_t width, std::uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    auto put32 = [](std::string& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
    };
    auto chunk = [&](const char* type, const std::string& data) {
        std::string body = std::string(type, 4) + data;
        std::uint32_t crc = 0xFFFFFFFFu;
        for (unsigned char c : body) {
            crc ^= c;
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        put32(png, static_cast<std::uint32_t>(data.size()));
        png += body;
        put32(png, crc ^ 0xFFFFFFFFu);
    };
    std::string header;
    put32(header, width);
    put32(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    chunk("IHDR", header);

    std::string zlib("\x78\x01", 2);
    std::uint32_t bits = 0;
    int count = 0;
    auto putBits = [&](std::uint32_t value, int n) {  // least significant first
        bits |= value << count;
        count += n;
        while (count >= 8) {
            zlib += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    auto putCode = [&](std::uint32_t code, int n) {  // Huffman codes go most significant first
        for (int i = n - 1; i >= 0; --i) putBits((code >> i) & 1u, 1);
    };
    std::uint64_t total = std::uint64_t{height} * (1 + std::uint64_t{width} * 4);  // a filter byte per row
    putBits(1, 1);  // the last block,
    putBits(1, 2);  // with the fixed codes
    putCode(0x30, 8);  // one literal zero,
    std::uint64_t left = total - 1;
    for (; left >= 258; left -= 258) {
        putCode(0xC5, 8);  // then length 258 (code 285)
        putCode(0, 5);     // at distance 1, again and again
    }
    for (; left > 0; --left) putCode(0x30, 8);
    putCode(0, 7);  // end of block
    if (count > 0) putBits(0, 8 - count);
    put32(zlib, static_cast<std::uint32_t>((total % 65521) << 16 | 1));  // Adler-32 of zeros
    chunk("IDAT", zlib);
    chunk("IEND", "");
    return png;
}

#if defined(__SANITIZE_ADDRESS__)
#define KOVI_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOVI_TEST_ASAN 1
#endif
#endif

#ifdef KOVI_TEST_ASAN
// Under AddressSanitizer freed blocks wait in a quarantine of up to 256 MB
// before they are used again, so the resident peak would count what the code
// has already let go. There the heap's own live bytes are followed instead,
// through the allocator's hooks (on every thread, libpng's and libcurl's too).
// Signed: what was allocated before the hooks came may be freed after them.
std::atomic<std::int64_t> liveHeapBytes{0};
std::atomic<std::int64_t> peakHeapBytes{0};

void countAllocation(const volatile void*, std::size_t size) {
    const auto bytes = static_cast<std::int64_t>(size);
    const std::int64_t now = liveHeapBytes.fetch_add(bytes) + bytes;
    std::int64_t peak = peakHeapBytes.load();
    while (now > peak && !peakHeapBytes.compare_exchange_weak(peak, now)) {
    }
}

void countRelease(const volatile void* pointer) {
    liveHeapBytes.fetch_sub(
        static_cast<std::int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(pointer))));
}

// How far the live heap has risen above where it stood when this was made.
class MemoryGrowth {
public:
    MemoryGrowth() {
        static const int installed = __sanitizer_install_malloc_and_free_hooks(countAllocation, countRelease);
        (void)installed;
        start_ = liveHeapBytes.load();
        peakHeapBytes.store(start_);
    }
    std::size_t peak() const { return static_cast<std::size_t>(peakHeapBytes.load() - start_); }

private:
    std::int64_t start_ = 0;
};
#else
// How far the process's most resident memory has risen since this was made.
class MemoryGrowth {
public:
    MemoryGrowth() : start_(highWaterMark()) {}
    std::size_t peak() const { return highWaterMark() - start_; }

private:
    static std::size_t highWaterMark() {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
        }
        return 0;
    }
    std::size_t start_;
};
#endif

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
    // Real downloads, some of 20 MB, and decoding: under a sanitizer on a busy
    // machine they outlast the plain bound.
    bool wait(const Answer& answer) {
        return base::RunLoop::main().runUntil([&] { return answer.done; },
                                              10 * kovi::testing::kRealTimeAllowance);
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

// A picture missing from the disk cache is fetched, decoded and kept on disk
// while the main thread is busy (launching the screens, drawing a frame);
// only the finished picture waits for it.
TEST_F(ImageDownloaderTest, APictureIsFetchedAndDecodedWhileTheMainThreadIsBusy) {
    Answer answer;
    auto view = ui::makeView<ui::ImageView>({0, 0, 40, 30});
    ui::setImageWithURL(view, url("/b.jpg"), placeholder, into(answer));
    // From here on the main loop is not turned.
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(10 * kovi::testing::kRealTimeAllowance));
    while ((server.requestCount() == 0 || filesOnDisk() == 0) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(server.requestCount(), 1u) << "the download waited for the main thread to start";
    EXPECT_EQ(filesOnDisk(), 1u) << "the picture waited for the main thread to be decoded";
    EXPECT_FALSE(answer.done);
    ASSERT_TRUE(wait(answer));
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), (gfx::Size{8, 6}));
}

// Pictures a reply names are fetched from the thread that read the reply,
// before any view asks: a view asking then takes the picture, its failure or
// the fetch still under way, and nothing is downloaded twice.
TEST_F(ImageDownloaderTest, PicturesFetchedAheadFromAnotherThreadAreTakenByTheViewsThatAskAfter) {
    server.onPath("/missing.png", Reply::of("no such file", 404));
    server.onPath("/held.png", Reply::of(pictureBytes(5, 5)).as("image/png").heldUntilReleased());
    auto prefetch = ui::ImageDownloader::shared().prefetcher();
    std::thread([&] { prefetch({url("/a.png"), url("/b.jpg"), url("/missing.png"), url("/held.png"), url("/a.png")}); })
        .join();
    // Fetched while the main loop is not turned, each address once.
    ASSERT_TRUE(server.waitForRequests(4, 10 * kovi::testing::kRealTimeAllowance));

    struct Case {
        const char* path;
        std::optional<gfx::Size> size;
    };
    const Case cases[] = {{"/a.png", gfx::Size{4, 3}}, {"/b.jpg", gfx::Size{8, 6}}, {"/missing.png", {}},
                          {"/held.png", gfx::Size{5, 5}}};
    std::vector<std::shared_ptr<ui::ImageView>> views;
    std::vector<Answer> answers(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        views.push_back(ui::makeView<ui::ImageView>({0, 0, 40, 30}));
        ui::setImageWithURL(views[i], url(cases[i].path), placeholder, into(answers[i]));
    }
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(answers[3].done) << "the picture still on its way was answered";
    server.releaseHeld();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].path);
        ASSERT_TRUE(wait(answers[i]));
        if (cases[i].size) {
            ASSERT_TRUE(views[i]->image());
            EXPECT_EQ(views[i]->image()->size(), *cases[i].size);
        } else {
            EXPECT_TRUE(answers[i].error);
            EXPECT_EQ(views[i]->image(), placeholder);
        }
    }
    EXPECT_EQ(server.requestCount(), 4u);

    // A downloader that has gone fetches nothing more.
    ui::ImageDownloader::resetShared();
    prefetch({url("/b.jpg"), url("/other.png")});
    EXPECT_TRUE(base::RunLoop::main().runUntil(
        [] { return base::WorkQueue::allIdle() && net::HttpClient::shared().settled(); },
        kovi::testing::kRealTimeAllowance));
    EXPECT_EQ(server.requestCount(), 4u);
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

// A small file claiming 7071 x 7071 pixels, and a picture followed by zeros
// without end: both refused before they are decoded or read whole, the
// process's memory staying where it was.
TEST_F(ImageDownloaderTest, APictureBombAndAnEndlessPictureAreRefusedWithMemoryStayingFlat) {
    // The same making, small, is a picture that decodes.
    auto small = gfx::Image::fromData(pictureBomb(300, 200));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->pixelWidth(), 300);
    EXPECT_EQ(small->pixelHeight(), 200);
    std::string bomb = pictureBomb(7071, 7071);
    ASSERT_LT(bomb.size(), 2u << 20);
    // Within the decoder's own bound: only the limit for downloads refuses it.
    ASSERT_LT(7071ll * 7071ll, gfx::Image::kMaxDecodedPixels);
    server.onPath("/bomb.png", Reply::of(bomb).as("image/png"));
    server.onPath("/endless.png", Reply::of(pictureBytes(4, 3)).as("image/png").thenZerosWithoutEnd());
    server.onPath("/long.png", Reply::of(pictureBytes(4, 3) + std::string(ui::ImageDownloader::kMaxDownloadBytes, '\0'))
                                   .as("image/png"));
    struct Case {
        const char* path;
        long code;
    };
    MemoryGrowth memory;
    for (const Case& c : {Case{"/bomb.png", ui::ImageDownloader::kErrorNotAnImage},
                          Case{"/endless.png", static_cast<long>(net::HttpErrorCode::DataLengthExceedsMaximum)},
                          Case{"/long.png", static_cast<long>(net::HttpErrorCode::DataLengthExceedsMaximum)}}) {
        SCOPED_TRACE(c.path);
        auto view = ui::makeView<ui::ImageView>();
        Answer answer;
        ui::setImageWithURL(view, url(c.path), placeholder, into(answer));
        ASSERT_TRUE(wait(answer));
        EXPECT_FALSE(answer.image);
        ASSERT_TRUE(answer.error);
        EXPECT_EQ(answer.error->code, c.code);
        EXPECT_EQ(view->image(), placeholder);
    }
    // The bomb decoded would be 200 MB; a download read whole, without end.
    EXPECT_LT(memory.peak(), std::size_t{100} << 20);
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

// A photo of columns two pixels wide, black and white: sharp where every
// pixel of it is drawn, grey where it was decoded smaller and is drawn larger.
std::string columnsJpeg(int width, int height) {
    gfx::Canvas canvas({double(width), double(height)});
    canvas.fillRect({0, 0, double(width), double(height)}, gfx::Color::white());
    for (int x = 0; x < width; x += 4) canvas.fillRect({double(x), 0, 2, double(height)}, gfx::Color::black());
    return canvas.image()->jpegData(0.95).value_or("");
}

// How far apart neighbouring pixels of a middle row are on average, 0 to 1.
double sharpness(const gfx::Image& picture) {
    const int y = picture.pixelHeight() / 2;
    double sum = 0;
    for (int x = 1; x < picture.pixelWidth(); ++x) {
        sum += std::abs(picture.pixelAt(x, y).r() - picture.pixelAt(x - 1, y).r());
    }
    return sum / (picture.pixelWidth() - 1);
}

// A photo shown as a thumbnail is decoded at the thumbnail's size and kept so
// in memory; shown larger later, by the same view grown or by another, it is
// decoded again from the disk cache, without a second download, and drawn sharp.
TEST_F(ImageDownloaderTest, APictureDrawnSmallIsDecodedSmallAndDecodedAgainWhenDrawnLarger) {
    server.onPath("/photo.jpg", Reply::of(columnsJpeg(800, 600)).as("image/jpeg"));
    auto& downloader = ui::ImageDownloader::shared();
    auto view = ui::makeView<ui::ImageView>({0, 0, 40, 30});  // 80 x 60 pixels on the screen
    Answer small;
    ui::setImageWithURL(view, url("/photo.jpg"), placeholder, into(small));
    ASSERT_TRUE(wait(small));
    ASSERT_TRUE(view->image());
    // An eighth is the smallest of the decoder's scales that covers 80 x 60.
    EXPECT_EQ(view->image()->pixelWidth(), 100);
    EXPECT_EQ(view->image()->pixelHeight(), 75);
    EXPECT_EQ(view->image()->size(), (gfx::Size{800, 600}));
    EXPECT_EQ(downloader.imageFromMemoryCache(url("/photo.jpg"))->pixelWidth(), 100);

    // Another view of it at its full size waits for a larger decoding.
    auto large = ui::makeView<ui::ImageView>({0, 0, 400, 300});
    Answer whole;
    ui::setImageWithURL(large, url("/photo.jpg"), placeholder, into(whole));
    ASSERT_TRUE(wait(whole));
    EXPECT_EQ(whole.from, ui::ImageCacheType::Disk);
    EXPECT_EQ(large->image()->pixelWidth(), 800);
    EXPECT_GT(sharpness(*ui::render(*large)), 0.3);
    // The memory cache keeps the larger, which serves the thumbnail too.
    EXPECT_EQ(downloader.imageFromMemoryCache(url("/photo.jpg"))->pixelWidth(), 800);

    // The first view grown to full size draws its eighth blurred once, then
    // brings the whole picture and draws it sharp.
    ui::ImageDownloader::resetShared();
    auto grown = ui::makeView<ui::ImageView>({0, 0, 40, 30});
    Answer again;
    ui::setImageWithURL(grown, url("/photo.jpg"), placeholder, into(again));
    ASSERT_TRUE(wait(again));
    ASSERT_EQ(grown->image()->pixelWidth(), 100);
    grown->setFrame({0, 0, 400, 300});
    EXPECT_LT(sharpness(*ui::render(*grown)), 0.1);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return grown->image()->pixelWidth() == 800; },
                                               10 * kovi::testing::kRealTimeAllowance));
    EXPECT_GT(sharpness(*ui::render(*grown)), 0.3);
    EXPECT_EQ(server.requestCount(), 1u);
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
