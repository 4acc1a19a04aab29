// Goods grids with 10,000 goods, as a member scrolls them from top to bottom
// in 100-point steps: the favorites' waterfall (XXBWaterFlowView with its
// picture tiles) and the search's results grid (the collection view with the
// waterfall layout and goods tiles). "layout_ms" is one reload working out
// every frame; "scroll_ms" the whole scroll, each step showing the cells that
// came into view, and "step_us" one step of it (a frame lasts 16,667 µs). Only cells for what is on screen may be built: a run that
// builds more than two screens' worth ("cells_built") or keeps more alive at
// once ("max_alive") than fit on one screen stops with an error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "app/QivCore/BaseModel.hpp"
#include "app/catalogue/QivPaintCollectionViewController.hpp"
#include "app/catalogue/RAMCollectionViewCell.hpp"
#include "app/catalogue/XXBShopCell.hpp"
#include "app/widgets/XXBWaterFlowView.hpp"
#include "bench/BenchMain.hpp"
#include "platform/base/Files.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/Screen.hpp"

namespace {

constexpr int kGridGoods = 10'000;
constexpr double kGridStep = 100;
// A screen 568 high holds at most this many tiles of the smallest height in
// two columns, with a row partly in view at each edge.
constexpr std::size_t kGridMaxOnScreen = 2 * (568 / 50 + 2);

GoodsModelList gridGoods() {
    GoodsModelList goods;
    goods.reserve(kGridGoods);
    for (int i = 0; i < kGridGoods; ++i) {
        auto g = std::make_shared<GoodsModel>();
        g->goods_id = 20000 + i;
        g->goods_name = std::string("江南春雨 第").append(std::to_string(i)).append("号");
        g->member_nick = "林墨";
        g->gc_id_1 = 1;
        g->goods_price = Money::fromFen(380000 + i);
        // Pictures from wide to tall; every 50th has no size (the fallback tile).
        g->goods_image_width = i % 50 == 0 ? 0 : 400;
        g->goods_image_height = 150 + (i * 37) % 500;
        goods.push_back(std::move(g));
    }
    return goods;
}

struct GridHome {
    GridHome() {
        home = std::filesystem::temp_directory_path() / "kovi-bench-grid";
        std::filesystem::remove_all(home);
        base::Files::setHome(home);
        auto& loop = base::RunLoop::main();
        loop.reset();
        loop.useManualClock(0);
    }
    ~GridHome() { std::filesystem::remove_all(home); }
    std::filesystem::path home;
};

// The favorites page's answers, over goods already loaded.
class GridFavorites : public XXBWaterFlowViewDataSource, public XXBWaterFlowViewDelegate {
public:
    int numberOfCellsInWaterFlowView(XXBWaterFlowView&) override { return static_cast<int>(goods.size()); }
    std::shared_ptr<XXBWaterFlowViewCell> waterFlowView_cellAtIndex(XXBWaterFlowView& view, int index) override {
        auto cell = XXBWaterFlowViewCell::cellWithWaterFlowView<XXBShopCell>(view);
        cell->setGoodsModel(goods[static_cast<std::size_t>(index)], false);
        built.insert(cell);
        return cell;
    }
    int numberOfColumnsInWaterFlowView(XXBWaterFlowView&) override { return 2; }
    double waterFlowView_heightAtIndex(XXBWaterFlowView& view, int index) override {
        return RAMCollectionViewCell::imageHeightForGoods(*goods[static_cast<std::size_t>(index)], view.cellWidth());
    }

    GoodsModelList goods = gridGoods();
    std::set<std::shared_ptr<XXBWaterFlowViewCell>> built;
};

// One turn of the main loop, as between two frames of a real scroll: the
// layout pass, and whatever the cells posted (picture loads, redraws).
void gridTurn(ui::View& view) {
    view.layoutIfNeeded();
    base::RunLoop::main().runUntilIdle();
}

double gridMs(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// What the runs of one grid add up to, and the check that only cells for
// what was on screen were built.
struct GridTally {
    double layout = 0;
    double scroll = 0;
    double steps = 0;
    std::size_t maxAlive = 0;

    void report(benchmark::State& state, std::size_t built, const char* offScreen) const {
        const auto runs = static_cast<double>(state.iterations());
        state.counters["layout_ms"] = layout / runs;
        state.counters["scroll_ms"] = scroll / runs;
        state.counters["step_us"] = scroll * 1e3 / steps;
        state.counters["cells_built"] = static_cast<double>(built);
        state.counters["max_alive"] = static_cast<double>(maxAlive);
        if (maxAlive > kGridMaxOnScreen || built > 2 * kGridMaxOnScreen) state.SkipWithError(offScreen);
    }
};

void BM_FavoritesWaterfall10000(benchmark::State& state) {
    GridHome home;
    auto favorites = std::make_shared<GridFavorites>();
    GridTally tally;
    for (auto _ : state) {
        favorites->built.clear();
        auto view = ui::makeView<XXBWaterFlowView>(ui::Screen::mainScreen().bounds());
        auto start = std::chrono::steady_clock::now();
        view->setDataSource(favorites);
        view->setDelegate(favorites);
        view->layoutIfNeeded();
        auto laidOut = std::chrono::steady_clock::now();
        const double end = view->contentSize().height - view->bounds().height();
        for (double y = 0; y < end; y += kGridStep, ++tally.steps) {
            view->setContentOffset({0, y});
            gridTurn(*view);
            tally.maxAlive = std::max(tally.maxAlive, view->displayingCells().size());
        }
        auto scrolled = std::chrono::steady_clock::now();
        tally.layout += gridMs(laidOut - start);
        tally.scroll += gridMs(scrolled - laidOut);
        if (view->cellFrames().size() != kGridGoods) {
            state.SkipWithError("the waterfall did not lay out every goods");
            return;
        }
    }
    tally.report(state, favorites->built.size(), "the waterfall built cells for goods off screen");
}
BENCHMARK(BM_FavoritesWaterfall10000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ResultsGrid10000(benchmark::State& state) {
    GridHome home;
    const auto goods = gridGoods();
    GridTally tally;
    std::set<std::shared_ptr<ui::CollectionViewCell>> built;
    for (auto _ : state) {
        built.clear();
        auto grid = std::make_shared<QivPaintCollectionViewController>();
        grid->init();
        grid->goodList = goods;
        auto start = std::chrono::steady_clock::now();
        grid->view();
        auto& collection = *grid->collectionView;
        collection.layoutIfNeeded();
        auto laidOut = std::chrono::steady_clock::now();
        const double end = collection.contentSize().height - collection.bounds().height();
        for (double y = 0; y < end; y += kGridStep, ++tally.steps) {
            collection.setContentOffset({0, y});
            gridTurn(collection);
            const auto cells = collection.visibleCells();
            tally.maxAlive = std::max(tally.maxAlive, cells.size());
            built.insert(cells.begin(), cells.end());
        }
        auto scrolled = std::chrono::steady_clock::now();
        tally.layout += gridMs(laidOut - start);
        tally.scroll += gridMs(scrolled - laidOut);
        if (!collection.cellForItemAtIndexPath(ui::IndexPath::indexPathForItem(kGridGoods - 1, 0))) {
            state.SkipWithError("the grid never showed its last goods");
            return;
        }
    }
    tally.report(state, built.size(), "the grid built cells for goods off screen");
}
BENCHMARK(BM_ResultsGrid10000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return kovi::bench::runAsTheAppRuns(argc, argv); }
