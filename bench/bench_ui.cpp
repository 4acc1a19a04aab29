// Drawing a full screen: 320 x 568 points at scale 2, with 50 labels of mixed
// Chinese and Latin text and 10 images, as a busy list screen shows them.

#include <benchmark/benchmark.h>

#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/Window.hpp"

namespace {

std::shared_ptr<gfx::Image> picture(int seed) {
    gfx::Canvas canvas({120, 90}, 2);
    canvas.fillRect({0, 0, 120, 90}, gfx::Color::fromRGB(40 + seed * 20, 120, 200 - seed * 15));
    canvas.fillEllipse({30, 15, 60, 60}, gfx::Color::white().withAlpha(0.6));
    return canvas.image();
}

std::shared_ptr<ui::Window> buildScreen(const std::vector<std::shared_ptr<gfx::Image>>& images) {
    auto window = ui::makeView<ui::Window>({0, 0, 320, 568});
    window->setBackgroundColor(gfx::Color::white());
    for (int i = 0; i < 10; ++i) {
        auto image = ui::makeView<ui::ImageView>({10.0 + (i % 2) * 155, 10.0 + (i / 2) * 110, 145, 70});
        image->setImage(images[static_cast<std::size_t>(i)]);
        image->setContentMode(ui::ContentMode::AspectFill);
        image->setClipsToBounds(true);
        image->layer()->setCornerRadius(6);
        window->addSubview(image);
    }
    for (int i = 0; i < 50; ++i) {
        auto label = ui::makeView<ui::Label>({10.0 + (i % 2) * 155, 82.0 + (i / 10) * 110 + (i % 10 / 2) * 5.0, 145, 18});
        label->setText("布面油画 Oil on canvas No." + std::to_string(i) + " ￥" + std::to_string(1200 + i * 35));
        label->setFont(gfx::Font::system(i % 3 == 0 ? 14 : 12));
        label->setTextColor(gfx::Color::fromRGB(77, 77, 77));
        window->addSubview(label);
    }
    return window;
}

void BM_RenderScreen(benchmark::State& state) {
    base::RunLoop::main().useManualClock(0);
    std::vector<std::shared_ptr<gfx::Image>> images;
    for (int i = 0; i < 10; ++i) images.push_back(picture(i));
    auto window = buildScreen(images);
    ui::render(*window, 2);  // lays out and measures once, as a shown screen has
    for (auto _ : state) {
        auto image = ui::render(*window, 2);
        benchmark::DoNotOptimize(image);
    }
    base::RunLoop::main().reset();
}
BENCHMARK(BM_RenderScreen)->Unit(benchmark::kMillisecond);

void BM_BuildAndRenderScreen(benchmark::State& state) {
    base::RunLoop::main().useManualClock(0);
    std::vector<std::shared_ptr<gfx::Image>> images;
    for (int i = 0; i < 10; ++i) images.push_back(picture(i));
    for (auto _ : state) {
        auto window = buildScreen(images);
        auto image = ui::render(*window, 2);
        benchmark::DoNotOptimize(image);
    }
    base::RunLoop::main().reset();
}
BENCHMARK(BM_BuildAndRenderScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
