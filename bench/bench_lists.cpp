// Lists as a person feels them. Scrolling: a 10,000-row table whose rows are
// texts measured with the system font, from top to bottom in 100-point steps,
// each step laying out the cells that came into view ("cells" counts cells
// shown per second). Thumbnails: 500 image views given cached pictures, from
// memory and, after a restart of the downloader, from disk ("images" per second).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Files.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "tests/support/FakeMarketServer.hpp"

namespace {

constexpr int kRows = 10'000;
constexpr int kThumbnails = 500;

class MeasuredRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    MeasuredRows() {
        const std::string words = "一幅画 a painting 展览 exhibition 艺术家 artist ";
        for (int i = 0; i < kRows; ++i) texts_.push_back("#" + std::to_string(i) + " " + words.substr(0, 20 + (i * 7) % 40));
    }
    int shown = 0;

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return kRows; }
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override {
        gfx::Size size = cache_.sizeWithFont(texts_[static_cast<std::size_t>(ip.row)], font_, {290, 1e9},
                                             gfx::LineBreakMode::WordWrap);
        return size.height + 20;
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("text");
        if (!cell) {
            cell = std::make_shared<ui::TableViewCell>();
            cell->initWithStyle(ui::TableViewCellStyle::Default, "text");
            cell->textLabel()->setNumberOfLines(0);
            cell->textLabel()->setFont(font_);
        }
        cell->textLabel()->setText(texts_[static_cast<std::size_t>(ip.row)]);
        ++shown;
        return cell;
    }

private:
    std::vector<std::string> texts_;
    gfx::Font font_ = gfx::Font::system(15);
    gfx::TextMeasurementCache cache_;
};

void BM_ScrollMeasuredTable(benchmark::State& state) {
    auto rows = std::make_shared<MeasuredRows>();
    for (auto _ : state) {
        auto table = ui::makeView<ui::TableView>({0, 0, 320, 568});
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->reloadData();
        double end = table->contentSize().height - 568;
        for (double y = 0; y < end; y += 100) {
            table->setContentOffset({0, y});
            table->layoutIfNeeded();
        }
        benchmark::DoNotOptimize(table->visibleCells().size());
    }
    state.counters["cells"] = benchmark::Counter(rows->shown, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScrollMeasuredTable)->Unit(benchmark::kMillisecond);

struct Thumbnails {
    Thumbnails() {
        home = std::filesystem::temp_directory_path() / "kovi-bench-lists";
        std::filesystem::remove_all(home);
        base::Files::setHome(home);
        auto picture = gfx::Image::create({60, 60});
        auto bytes = picture->jpegData(0.8).value_or("");
        for (int i = 0; i < kThumbnails; ++i) {
            std::string path = "/thumb/" + std::to_string(i) + ".jpg";
            server.onPath(path, kovi::testing::Reply::of(bytes).as("image/jpeg"));
            urls.push_back(server.baseUrl() + path);
        }
        ui::ImageDownloader::resetShared();
        // Fetched once, so that every later load is served from a cache.
        if (load() != kThumbnails) std::abort();
    }
    ~Thumbnails() { std::filesystem::remove_all(home); }

    // Sets every thumbnail on its own image view; answers how many arrived.
    int load() {
        int arrived = 0;
        std::vector<std::shared_ptr<ui::ImageView>> views;
        for (const auto& url : urls) {
            views.push_back(ui::makeView<ui::ImageView>({0, 0, 60, 60}));
            ui::setImageWithURL(views.back(), url, nullptr,
                                [&](const std::shared_ptr<gfx::Image>& image, const std::optional<base::Error>&,
                                    ui::ImageCacheType, const std::string&) { arrived += image ? 1 : 0; });
        }
        base::RunLoop::main().runUntil([&] { return arrived == kThumbnails; }, 60);
        return arrived;
    }

    std::filesystem::path home;
    kovi::testing::FakeMarketServer server{kovi::testing::FakeMarketServer::Options{true}};
    std::vector<std::string> urls;
};

void BM_ThumbnailsFromMemory(benchmark::State& state) {
    Thumbnails thumbnails;
    std::int64_t served = 0;
    for (auto _ : state) served += thumbnails.load();
    state.counters["images"] = benchmark::Counter(static_cast<double>(served), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ThumbnailsFromMemory)->Unit(benchmark::kMillisecond);

void BM_ThumbnailsFromDisk(benchmark::State& state) {
    Thumbnails thumbnails;
    std::int64_t served = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ui::ImageDownloader::resetShared();  // a restart: the memory cache is gone
        state.ResumeTiming();
        served += thumbnails.load();
    }
    state.counters["images"] = benchmark::Counter(static_cast<double>(served), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ThumbnailsFromDisk)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
