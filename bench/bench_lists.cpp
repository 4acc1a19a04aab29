// Lists as a person feels them. Scrolling: a 10,000-row table whose rows are
// texts measured with the system font, from top to bottom in 100-point steps,
// each step laying out the cells that came into view ("cells" counts cells
// shown per second). Thumbnails: 500 image views given cached pictures, from
// memory and, after a restart of the downloader, from disk ("images" per second).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchMain.hpp"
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
        for (int i = 0; i < kRows; ++i) {
            texts_.push_back(std::string("#").append(std::to_string(i)).append(" ").append(
                words.substr(0, 20 + (i * 7) % 40)));
        }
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

// Reloading a long measured table: 10,000 or 20,000 rows of goods-list texts
// (Chinese names, the artist, the price, a line of description), each row's
// height the text's measured height, kept by row (gfx::RowMeasurements) as a
// list screen keeps them. The table is on screen once, then reloads; every
// reload asks every height again. "first_reload_cpu_ms" is the CPU time of the
// first reload after that, "reload_cpu_ms" of one reload on average;
// "ratio" is it over measuring every text with bare Pango (nothing kept), what
// a reload costs when nothing is remembered. "first_load_cpu_ms" is the very
// first load, which measures every row.
std::string goodsRowText(int i) {
    static const char* const kNames[] = {"江南春雨", "荷塘清趣", "雪夜归舟", "山水长卷", "秋江晚渡", "墨竹图"};
    static const char* const kArtists[] = {"林墨", "周若溪", "陈一舟", "阿青"};
    static const char* const kLines[] = {"纸本设色，名家手绘，附收藏证书",
                                         "此作品以传统技法描绘江南山水，层峦叠嶂，云雾缭绕，笔墨浑厚，意境深远。",
                                         "布面油画 Oil on canvas", "尺幅为四尺整张，适合厅堂悬挂"};
    return std::string(kNames[i % 6])
        .append(" 第")
        .append(std::to_string(i))
        .append("号 · ")
        .append(kArtists[i % 4])
        .append(" ￥")
        .append(std::to_string(1200 + i * 7 % 5000))
        .append(".00 ")
        .append(kLines[i % 4]);
}

class GoodsRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit GoodsRows(int rows) {
        for (int i = 0; i < rows; ++i) texts.push_back(goodsRowText(i));
    }
    std::vector<std::string> texts;
    gfx::Font font = gfx::Font::system(15);
    gfx::RowMeasurements heights;
    long asked = 0;

    static constexpr gfx::Size kBox{290, 1e9};

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(texts.size()); }
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override {
        ++asked;
        const auto row = static_cast<std::size_t>(ip.row);
        return heights.sizeWithFont(row, texts[row], font, kBox).height + 20;
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("goods");
        if (!cell) {
            cell = std::make_shared<ui::TableViewCell>();
            cell->initWithStyle(ui::TableViewCellStyle::Default, "goods");
            cell->textLabel()->setNumberOfLines(0);
            cell->textLabel()->setFont(font);
        }
        cell->textLabel()->setText(texts[static_cast<std::size_t>(ip.row)]);
        return cell;
    }
};

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_ReloadMeasuredTable(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto rows = std::make_shared<GoodsRows>(count);
    auto table = ui::makeView<ui::TableView>({0, 0, 320, 568});
    table->setDataSource(rows);
    table->setDelegate(rows);
    double loadStart = cpuSeconds();
    table->reloadData();
    table->layoutIfNeeded();
    double firstLoad = cpuSeconds() - loadStart;
    // The heights a reload gives must be the texts' own measurements.
    double bareStart = cpuSeconds();
    for (int i = 0; i < count; ++i) {
        double measured = gfx::sizeWithFont(rows->texts[static_cast<std::size_t>(i)], rows->font, GoodsRows::kBox).height + 20;
        if (table->rectForRowAtIndexPath({0, i}).height() != measured) {
            state.SkipWithError("a reloaded row's height differs from its text's measurement");
            return;
        }
    }
    double bare = cpuSeconds() - bareStart;
    double reloads = 0;
    double first = -1;
    double slowest = 0;
    for (auto _ : state) {
        rows->asked = 0;
        double start = cpuSeconds();
        table->reloadData();
        table->layoutIfNeeded();
        double spent = cpuSeconds() - start;
        reloads += spent;
        if (first < 0) first = spent;
        slowest = std::max(slowest, spent);
        if (rows->asked != count) {
            state.SkipWithError("a reload did not ask every row's height");
            return;
        }
    }
    double perReload = reloads / static_cast<double>(state.iterations());
    state.counters["first_load_cpu_ms"] = firstLoad * 1e3;
    state.counters["first_reload_cpu_ms"] = first * 1e3;
    state.counters["reload_cpu_ms"] = perReload * 1e3;
    state.counters["slowest_reload_cpu_ms"] = slowest * 1e3;
    state.counters["bare_measure_all_ms"] = bare * 1e3;
    state.counters["ratio"] = perReload / bare;
}
BENCHMARK(BM_ReloadMeasuredTable)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(10'000)->Arg(20'000);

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
int main(int argc, char** argv) { return kovi::bench::runAsTheAppRuns(argc, argv); }
