// Drawing a list screen to a PNG file, as a snapshot or a screenshot is made:
// a window of 320 x 568 points at scale 2 with a title bar and a table of goods
// rows (picture, Chinese name, artist, price), rendered and written to disk.
//
// Counters: `render_ms` draws the views, `png_ms` encodes and writes the file,
// `total_ms` is both (the figure a snapshot costs). `bare_png_ms` writes the
// same pixels with Cairo's own PNG writer, the library call underneath, and
// `png_ratio` is png_ms over it.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "bench/BenchMain.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/Window.hpp"

namespace {

// The seed shifts red up and blue down, so each picture has its own background: seed 0 gives (40,
// 120, 200) and seed 7 gives (180, 120, 95). Seeds up to 10 keep all three channels within 0 to
// 255; seed 11 would make red 260.
std::shared_ptr<gfx::Image> picture(int seed) {
    gfx::Canvas canvas({80, 80}, 2);
    canvas.fillRect({0, 0, 80, 80}, gfx::Color::fromRGB(40 + seed * 20, 120, 200 - seed * 15));
    canvas.fillEllipse({15, 10, 50, 50}, gfx::Color::white().withAlpha(0.6));
    return canvas.image();
}

// Goods rows as the fixtures' goods list has them.
class GoodsList : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    GoodsList() {
        // The pictures are drawn once, before any timing starts, so `render_ms` covers showing
        // them and not making them.
        for (int i = 0; i < 8; ++i) pictures_.push_back(picture(i));
    }

    // Fifty rows of 100 points make 5000 points of content in a table 504 points high, so about
    // six rows are in view and the rest lie outside the picture.
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 50; }
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return 100;
    }
    // Builds the views of a cell when the table has none to reuse, then sets every text and
    // picture on each call, so a reused cell keeps nothing of its former row. The tags 1 to 4 tie
    // the two halves together.
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& ip) override {
        static const char* const kNames[] = {"江南春雨", "荷塘清趣", "雪夜归舟", "山水长卷 纸本设色", "秋江晚渡"};
        static const char* const kArtists[] = {"林墨", "周若溪", "陈一舟"};
        auto cell = table.dequeueReusableCellWithIdentifier("goods");
        if (!cell) {
            cell = std::make_shared<ui::TableViewCell>();
            // The identifier must equal the one asked for in the dequeue call above, or cells
            // would never be found for reuse.
            cell->initWithStyle(ui::TableViewCellStyle::Default, "goods");
            auto image = ui::makeView<ui::ImageView>({10, 10, 80, 80});
            image->setTag(1);
            image->setContentMode(ui::ContentMode::AspectFill);
            image->setClipsToBounds(true);
            image->layer()->setCornerRadius(4);
            cell->contentView()->addSubview(image);
            for (int tag = 2; tag <= 4; ++tag) {
                // Tags 2, 3 and 4 put the labels at y 12, 38 and 64; the last ends at 84, inside
                // the row's 100 points.
                auto label = ui::makeView<ui::Label>({100, 12.0 + (tag - 2) * 26, 200, 20});
                label->setTag(tag);
                label->setFont(gfx::Font::system(tag == 2 ? 15 : 13));
                label->setTextColor(tag == 4 ? gfx::Color::fromRGB(230, 80, 40) : gfx::Color::fromRGB(77, 77, 77));
                cell->contentView()->addSubview(label);
            }
        }
        // Unsigned, to match size() in the remainder below. Row 9 shows picture 1, name 4, artist
        // 0 and the price 1200 + 9 * 35 = 1515, written "￥1515.00".
        auto row = static_cast<std::size_t>(ip.row);
        auto content = cell->contentView();
        // These casts are unchecked, so tag 1 must stay an image view and tags 2 to 4 labels. The
        // divisors 5 and 3 below are the lengths of the name and artist arrays and must change
        // with them.
        std::static_pointer_cast<ui::ImageView>(content->viewWithTag(1))->setImage(pictures_[row % pictures_.size()]);
        std::static_pointer_cast<ui::Label>(content->viewWithTag(2))->setText(kNames[row % 5]);
        std::static_pointer_cast<ui::Label>(content->viewWithTag(3))->setText(kArtists[row % 3]);
        std::static_pointer_cast<ui::Label>(content->viewWithTag(4))
            ->setText(std::string("￥").append(std::to_string(1200 + row * 35)).append(".00"));
        return cell;
    }

private:
    std::vector<std::shared_ptr<gfx::Image>> pictures_;
};

// The screen under test. `rows` has a default initialiser, so it exists before the constructor
// body hands it to the table, and being declared first it is released last, after the window and
// table.
struct ListScreen {
    ListScreen() {
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->setBackgroundColor(gfx::Color::white());
        auto bar = ui::makeView<ui::View>({0, 0, 320, 64});
        bar->setBackgroundColor(gfx::Color::fromRGB(247, 247, 247));
        auto title = ui::makeView<ui::Label>({100, 32, 120, 20});
        title->setText("作品列表");
        title->setFont(gfx::Font::boldSystem(17));
        title->setTextAlignment(gfx::TextAlignment::Center);
        bar->addSubview(title);
        window->addSubview(bar);
        // The table starts where the bar ends and fills the window: 64 + 504 = 568.
        table = ui::makeView<ui::TableView>({0, 64, 320, 504});
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
        // Comes after the data source and delegate are set, since they supply the rows.
        table->reloadData();
    }
    std::shared_ptr<GoodsList> rows = std::make_shared<GoodsList>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TableView> table;
};

// Reports success for every chunk, so Cairo encodes the whole image; the bare figure therefore
// holds encoding but no disk write.
cairo_status_t discardBytes(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

// Each pass takes four time stamps around three stages: render, write the file, encode again with
// Cairo. The sums are turned into means after the loop.
void BM_ListScreenToPng(benchmark::State& state) {
    // Set before the screen is built and undone by reset() at the end, so leave the loop with
    // break and not return.
    base::RunLoop::main().useManualClock(0);
    ListScreen screen;
    // The process id keeps two runs at the same time from writing to one file.
    const auto path = std::filesystem::temp_directory_path() / ("kovi-bench-ui-" + std::to_string(::getpid()) + ".png");
    using clock = std::chrono::steady_clock;
    auto ms = [](clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    ui::render(*screen.window, 2);  // lays out and measures once, as a shown screen has
    double render = 0, png = 0, bare = 0;
    for (auto _ : state) {
        auto t0 = clock::now();
        auto image = ui::render(*screen.window, 2);
        auto t1 = clock::now();
        if (!ui::writePNG(*image, path)) {
            // After SkipWithError the loop must be left by hand; break still reaches the clean-up
            // below.
            state.SkipWithError("the PNG was not written");
            break;
        }
        auto t2 = clock::now();
        // The same pixels through Cairo's writer; it only reads them.
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            const_cast<unsigned char*>(image->data()), CAIRO_FORMAT_ARGB32, image->pixelWidth(),
            image->pixelHeight(), image->stride());
        cairo_surface_write_to_png_stream(surface, discardBytes, nullptr);
        cairo_surface_destroy(surface);
        // Taken after the destroy call, so the bare figure includes making and freeing the Cairo
        // surface around the pixels.
        auto t3 = clock::now();
        render += ms(t1 - t0);
        png += ms(t2 - t1);
        bare += ms(t3 - t2);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["render_ms"] = render / n;
    state.counters["png_ms"] = png / n;
    state.counters["total_ms"] = (render + png) / n;
    state.counters["bare_png_ms"] = bare / n;
    // Both sums cover the same passes, so no division by n is needed: 300 ms over 200 ms gives
    // 1.5.
    state.counters["png_ratio"] = png / bare;
    // With an error code, remove() reports a failure there instead of throwing.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    base::RunLoop::main().reset();
}
// The unit applies to the benchmark's own time columns, which span all three stages; the counters
// are already in milliseconds.
BENCHMARK(BM_ListScreenToPng)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kovi::bench::runAsTheAppRuns(argc, argv); }
