// Controller costs a user feels: pushing 100 screens (each view loaded and
// placed under the bars) onto a stack on screen and popping them back, and a
// full-screen render of a navigation stack inside tabs.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/TabBarItem.hpp"
#include "platform/ui/Window.hpp"

namespace {

// The one screen used throughout: a white background and a single label, built in viewDidLoad, so
// each pushed page costs the same small amount of content.
class Page : public ui::ViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(gfx::Color::white());
        auto label = ui::makeView<ui::Label>({16, 80, 288, 20});
        label->setText("作品详情");
        view()->addSubview(label);
    }
};

struct Scene {
    // The main loop is shared by the whole process and the library may call a benchmark function
    // several times, so each scene resets it before building anything on it.
    Scene() {
        auto& loop = base::RunLoop::main();
        loop.reset();
        loop.useManualClock(0);
        window = ui::makeView<ui::Window>(ui::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        tabs = std::make_shared<ui::TabBarController>();
        tabs->init();
        std::vector<std::shared_ptr<ui::ViewController>> stacks;
        for (const char* title : {"首页", "买卖", "个人主页", "朋友圈", "私信"}) {
            auto first = ui::makeController<Page>();
            first->setTitle(title);
            auto nav = std::make_shared<ui::NavigationController>();
            nav->initWithRootViewController(first);
            stacks.push_back(nav);
        }
        tabs->setViewControllers(stacks);
        // Index 4 is the fifth title in the list above, so that list must keep at least five
        // entries.
        tabs->viewControllers()[4]->tabBarItem()->setBadgeValue("12");
        window->setRootViewController(tabs);
        loop.runUntilIdle();
        // The cast matches because every tab was given a NavigationController above.
        nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TabBarController> tabs;
    std::shared_ptr<ui::NavigationController> nav;
};

void BM_PushAndPop100Screens(benchmark::State& state) {
    Scene scene;
    auto& loop = base::RunLoop::main();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            auto page = ui::makeController<Page>();
            page->setTitle("第" + std::to_string(i) + "页");
            scene.nav->pushViewController(page, true);
            // Draining the loop here puts the work a push posted inside the measured time, and
            // finishes it before the next push.
            loop.runUntilIdle();
        }
        // As many pops as pushes: the stack goes from its root to 101 screens and back to the
        // root, so every iteration starts at the same depth.
        for (int i = 0; i < 100; ++i) {
            scene.nav->popViewControllerAnimated(true);
            loop.runUntilIdle();
        }
    }
    // 100 pushes plus 100 pops, so the reported rate is per transition, not per round trip.
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_PushAndPop100Screens)->Unit(benchmark::kMillisecond);

void BM_RenderScreenWithBars(benchmark::State& state) {
    Scene scene;
    auto detail = ui::makeController<Page>();
    detail->setTitle("作品详情");
    // Pushed and settled before timing starts, so the loop below measures rendering alone.
    scene.nav->pushViewController(detail, false);
    base::RunLoop::main().runUntilIdle();
    for (auto _ : state) {
        auto picture = ui::render(*scene.window, 2.0);
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_RenderScreenWithBars)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kovi::bench::runAsTheAppRuns(argc, argv); }
