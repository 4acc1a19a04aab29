// Frames as the desktop window draws them while a member scrolls: the home
// page (banners, notices, artists and the goods strips, every picture as large
// as the marketplace sends it) and a search's results grid of goods pictures up
// to 720 x 1350. Each frame is what the window does between two pictures: the
// scroll moves, one run-loop turn runs (layout, what the cells posted, the
// pictures that arrived), and the whole screen is drawn onto the window's kept
// picture (ui::drawScreen).
//
// Counters: the main thread's CPU time per frame, `median_ms` and `p95_ms`,
// against `budget_ms` (16.7, a frame at 60 a second), and `over_budget`, the
// frames that missed it. CPU time, not wall time, so that other work on a
// shared machine does not count. `fetching_frames` counts the frames that found
// a picture being read, downloaded or decoded again after its turn: pictures
// are decoded for the size they are drawn at, and a scroll that made them
// decode again would measure decoding, not frames (it must stay 0).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/KoviStart.hpp"
#include "app/catalogue/QivNewHomePageController.hpp"
#include "app/catalogue/QivPaintCollectionViewController.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/widgets/AutoContentSizeScrollView.hpp"
#include "bench/BenchMain.hpp"
#include "platform/base/Files.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/Value.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ScreenImage.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/FakeMarketServer.hpp"

namespace {

using kovi::testing::FakeMarketServer;
using kovi::testing::Reply;

// Points the page moves between two frames: a brisk scroll, 720 points a second.
constexpr double kFrameStep = 12;
constexpr double kBudgetMs = 1000.0 / 60;

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// A photograph-like picture: a sky, a sun and hills, so the codec and the
// filters meet edges and gradients rather than one flat colour.
std::string pictureBytes(int width, int height, int seed) {
    gfx::Canvas canvas({double(width), double(height)}, 1);
    const double w = width, h = height;
    for (int band = 0; band < 16; ++band) {
        canvas.fillRect({0, h * band / 16, w, h / 16 + 1},
                        gfx::Color::fromRGB(40 + band * 8, 90 + (seed * 37 + band * 5) % 120, 200 - band * 6));
    }
    canvas.fillEllipse({w * 0.6, h * 0.1, w * 0.2, w * 0.2}, gfx::Color::fromRGB(250, 220, 150));
    for (int hill = 0; hill < 5; ++hill) {
        canvas.fillEllipse({w * (hill * 0.25 - 0.2), h * (0.55 + hill * 0.06), w * 0.7, h * 0.8},
                           gfx::Color::fromRGB(30 + hill * 20, 70 + hill * 15 + seed % 40, 50 + hill * 10));
    }
    return canvas.image()->jpegData(0.85).value_or("");
}

// A fresh home and the loop on a clock of its own, as a test starts: the
// banners turn only when the clock is moved.
// The folder is this process's own (two runs at once must not empty each
// other's), and a file a picture's worker writes late into it must not end
// the run: what is left there is only a benchmark's scratch.
struct FrameHome {
    FrameHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        base::Files::setHome(path);
        auto& loop = base::RunLoop::main();
        loop.reset();
        loop.useManualClock(1000);
    }
    ~FrameHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kovi-bench-frames-" + std::to_string(::getpid()));
};

class FrameScene {
public:
    FrameScene() {
        QivConfig config;
        config.set("api_base", server.baseUrl());
        config.set("web_host", server.baseUrl());
        QivConfig::setShared(std::move(config));
        kovi::registerScreens();
        window = ui::makeView<ui::Window>(ui::Screen::mainScreen().bounds());
        window->setBackgroundColor(gfx::Color::white());
        window->makeKeyAndVisible();
        frame = gfx::Image::create(ui::Screen::mainScreen().bounds().size, ui::Screen::mainScreen().scale());
    }
    ~FrameScene() {
        net::HttpClient::shared().waitUntilSettled(10);
        base::RunLoop::main().reset();
    }

    // Serves a picture of `width` x `height` at the address `url` names,
    // whatever its query (the server answers by path). A page names one
    // address in several places: it is served once, and fetched once.
    void servePicture(const std::string& url, int width, int height) {
        if (!url.starts_with(server.baseUrl())) return;
        auto path = url.substr(server.baseUrl().size());
        path = path.substr(0, path.find('?'));
        if (!served.insert(path).second) return;
        server.onPath(path, Reply::of(pictureBytes(width, height, static_cast<int>(served.size()))).as("image/jpeg"));
    }
    std::set<std::string> picturesAsked() const {
        std::set<std::string> asked;
        for (const auto& request : server.requests()) {
            if (request.path.starts_with("/pictures/")) asked.insert(request.path);
        }
        return asked;
    }
    // Until every picture served has been asked for and the last ones decoded.
    // What keeps the frames from being the ones claimed (a picture never asked
    // for, or one asked for that is not served) is said in the answer; empty
    // when every picture came.
    std::string waitForPictures() {
        auto& loop = base::RunLoop::main();
        loop.runUntil([&] { return std::ranges::includes(picturesAsked(), served); }, 30);
        net::HttpClient::shared().waitUntilSettled(30);
        loop.runUntil([] { return false; }, 1.0);
        const auto asked = picturesAsked();
        for (const auto& path : served) {
            if (!asked.contains(path)) return "the page never asked for " + path;
        }
        for (const auto& path : asked) {
            if (!served.contains(path)) return "the page asked for " + path + ", which is not served";
        }
        return {};
    }

    void show(const std::shared_ptr<ui::ViewController>& screen) {
        auto nav = std::make_shared<ui::NavigationController>();
        nav->initWithRootViewController(screen);
        auto tabs = std::make_shared<ui::TabBarController>();
        tabs->init();
        tabs->setViewControllers({nav});
        window->setRootViewController(tabs);
        base::RunLoop::main().runUntilIdle();
    }

    // One frame: the scroll moves, one turn of the loop, the whole screen drawn
    // as the window draws it (what the views show now).
    double frameAt(ui::ScrollView& scroller, double y) {
        double start = threadCpuMs();
        scroller.setContentOffset({scroller.contentOffset().x, y});
        base::RunLoop::main().runUntilIdle();
        // What is still loading after the turn is no memory hit.
        if (ui::ImageDownloader::shared().loading()) ++fetchingFrames;
        gfx::Canvas canvas(*frame);
        ui::drawScreen(canvas, "9:41", ui::DrawnValues::Presentation);
        return threadCpuMs() - start;
    }
    // Down to the end and back up, a frame every kFrameStep points.
    std::vector<double> scrollThrough(ui::ScrollView& scroller) {
        std::vector<double> frames;
        const double end = std::max(0.0, scroller.contentSize().height - scroller.bounds().height());
        for (double y = 0; y <= end; y += kFrameStep) frames.push_back(frameAt(scroller, y));
        for (double y = end; y >= 0; y -= kFrameStep) frames.push_back(frameAt(scroller, y));
        return frames;
    }

    FrameHome home;
    FakeMarketServer server;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<gfx::Image> frame;
    std::set<std::string> served;
    int fetchingFrames = 0;
};

void report(benchmark::State& state, std::vector<double> frames, int fetchingFrames) {
    if (frames.empty()) {
        state.SkipWithError("no frames were drawn");
        return;
    }
    std::sort(frames.begin(), frames.end());
    auto at = [&](double q) { return frames[std::min(frames.size() - 1, static_cast<std::size_t>(q * frames.size()))]; };
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["median_ms"] = at(0.5);
    state.counters["p95_ms"] = at(0.95);
    state.counters["max_ms"] = frames.back();
    state.counters["budget_ms"] = kBudgetMs;
    state.counters["over_budget"] =
        static_cast<double>(frames.end() - std::upper_bound(frames.begin(), frames.end(), kBudgetMs));
    state.counters["fetching_frames"] = fetchingFrames;
}

// The sandbox's own home page, its addresses pointed at the bench's server.
std::string homeReply(const FakeMarketServer& server) {
    std::string reply = kovi::testing::readFixture("app/sandbox/home_page.json").value_or("");
    const std::string origin = "http://127.0.0.1";
    for (std::size_t at = 0; (at = reply.find(origin, at)) != std::string::npos;) {
        reply.replace(at, origin.size(), server.baseUrl());
        at += server.baseUrl().size();
    }
    return reply;
}

int sizeField(const base::Value& goods, const char* name) {
    const auto& value = goods[name];
    return value.is_string() ? std::stoi(value.get<std::string>()) : value.get<int>();
}

void BM_HomePageScroll(benchmark::State& state) {
    std::vector<double> frames;
    int fetchingFrames = 0;
    for (auto _ : state) {
        FrameScene scene;
        const std::string reply = homeReply(scene.server);
        scene.server.on("home_page", "home_page", reply);
        scene.server.on("home_page", "notice_list_all", R"({"state":1,"datas":[]})");
        const auto datas = base::Value::parse(reply)["datas"];
        for (const auto& banner : datas["activityList"]) scene.servePicture(banner["activity_banner"], 750, 490);
        for (const auto& artist : datas["artist_list"]) scene.servePicture(artist["member_avatar"], 200, 200);
        for (const char* list :
             {"goods_list_pop", "goods_list_paintings", "goods_list_videos", "goods_list_clothes", "goods_list_notpop"}) {
            for (const auto& goods : datas[list]) {
                scene.servePicture(goods["goods_image_url"], sizeField(goods, "goods_image_width"),
                                   sizeField(goods, "goods_image_height"));
            }
        }
        auto home = std::make_shared<QivNewHomePageController>();
        home->init();
        scene.show(home);
        if (!base::RunLoop::main().runUntil([&] { return home->homeModel != nullptr; }, 30)) {
            state.SkipWithError("the home page did not load");
            return;
        }
        if (auto problem = scene.waitForPictures(); !problem.empty()) {
            state.SkipWithError(problem.c_str());
            return;
        }
        auto run = scene.scrollThrough(*home->mainScrollView);
        frames.insert(frames.end(), run.begin(), run.end());
        fetchingFrames += scene.fetchingFrames;
    }
    report(state, frames, fetchingFrames);
}
BENCHMARK(BM_HomePageScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

// Goods as a search answers them, pictures of the sizes the marketplace keeps.
GoodsModelList resultGoods(FrameScene& scene) {
    static const int kSizes[][2] = {{900, 600}, {640, 360}, {800, 800}, {600, 600}, {680, 1360}, {720, 1350}};
    GoodsModelList goods;
    for (int i = 0; i < 30; ++i) {
        auto g = std::make_shared<GoodsModel>();
        g->goods_id = 30000 + i;
        g->goods_name = std::string("江南春雨 第").append(std::to_string(i)).append("号");
        g->member_nick = "林墨";
        g->gc_id_1 = 1;
        g->goods_price = Money::fromFen(380000 + i);
        const auto& size = kSizes[i % std::size(kSizes)];
        g->goods_image_width = size[0];
        g->goods_image_height = size[1];
        g->goods_image_url = scene.server.baseUrl() + "/pictures/goods/" + std::to_string(g->goods_id) + ".jpg";
        scene.servePicture(g->goods_image_url, size[0], size[1]);
        goods.push_back(std::move(g));
    }
    return goods;
}

void BM_ResultsGridScroll(benchmark::State& state) {
    std::vector<double> frames;
    int fetchingFrames = 0;
    for (auto _ : state) {
        FrameScene scene;
        auto grid = std::make_shared<QivPaintCollectionViewController>();
        grid->init();
        grid->goodList = resultGoods(scene);
        scene.show(grid);
        auto& collection = *grid->collectionView;
        // A first pass brings every picture in, as a member's first look does.
        const double end = std::max(0.0, collection.contentSize().height - collection.bounds().height());
        for (double y = 0; y <= end; y += 100) {
            collection.setContentOffset({0, y});
            base::RunLoop::main().runUntilIdle();
        }
        if (auto problem = scene.waitForPictures(); !problem.empty()) {
            state.SkipWithError(problem.c_str());
            return;
        }
        auto run = scene.scrollThrough(collection);
        frames.insert(frames.end(), run.begin(), run.end());
        fetchingFrames += scene.fetchingFrames;
    }
    report(state, frames, fetchingFrames);
}
BENCHMARK(BM_ResultsGridScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return kovi::bench::runAsTheAppRuns(argc, argv); }
