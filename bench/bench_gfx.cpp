// Text measurement of a chat history: every row's bubble measures its text at
// 200 points wide (system 14, character wrap) before any cell exists; and the
// layout of one hostile name.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/BenchMain.hpp"
#include "platform/gfx/Blur.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/TextLayout.hpp"

namespace {

std::vector<std::string> chatTexts() {
    const char* pieces[] = {"你好", "这幅画多少钱", "😀", "明天发货吗", "OK", "谢谢老板", "👍",
                            "可以包邮吗？", "great work", "在吗", "已付款", "🎨", "收到了，很喜欢", "123"};
    std::vector<std::string> texts;
    unsigned seed = 7;
    for (int i = 0; i < 1000; ++i) {
        std::string text;
        int parts = 1 + int(seed % 6);
        for (int k = 0; k < parts; ++k) {
            seed = seed * 1103515245u + 12345u;
            text += pieces[(seed >> 16) % std::size(pieces)];
        }
        text += std::to_string(i);  // every text differs, as real messages do
        texts.push_back(std::move(text));
    }
    return texts;
}

const gfx::Font kFont = gfx::Font::system(14);
const gfx::Size kBox{200, 20000};
const gfx::ParagraphStyle kStyle{0, gfx::LineBreakMode::CharWrap, gfx::TextAlignment::Left};

void MeasureChatTextsUncached(benchmark::State& state) {
    auto texts = chatTexts();
    for (auto _ : state) {
        for (const auto& text : texts) benchmark::DoNotOptimize(gfx::boundingRect(text, kFont, kBox, kStyle));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}
BENCHMARK(MeasureChatTextsUncached)->Unit(benchmark::kMillisecond);

// A fresh cache each time: the first screenful of a conversation.
void MeasureChatTextsColdCache(benchmark::State& state) {
    auto texts = chatTexts();
    for (auto _ : state) {
        gfx::TextMeasurementCache cache;
        for (const auto& text : texts) benchmark::DoNotOptimize(cache.boundingRect(text, kFont, kBox, kStyle));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}
BENCHMARK(MeasureChatTextsColdCache)->Unit(benchmark::kMillisecond);

// Every text measured before: scrolling back through the same rows.
void MeasureChatTextsWarmCache(benchmark::State& state) {
    auto texts = chatTexts();
    gfx::TextMeasurementCache cache;
    for (const auto& text : texts) cache.boundingRect(text, kFont, kBox, kStyle);
    for (auto _ : state) {
        for (const auto& text : texts) benchmark::DoNotOptimize(cache.boundingRect(text, kFont, kBox, kStyle));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}
BENCHMARK(MeasureChatTextsWarmCache)->Unit(benchmark::kMillisecond);

// A hostile name: 64 KiB without a space, in a label of one line truncated at
// its tail (0), in one of two wrapped lines (1) and in a button's title
// truncated in the middle (2), laid out and drawn as a cell would. Goal: under
// 10 ms each.
void LayOutLongName(benchmark::State& state) {
    std::string name;
    while (name.size() < 65536) name += "abcdefghij";
    bool wrapped = state.range(0) == 1;
    gfx::LineBreakMode modes[] = {gfx::LineBreakMode::TruncateTail, gfx::LineBreakMode::WordWrap,
                                  gfx::LineBreakMode::TruncateMiddle};
    gfx::ParagraphStyle style{0, modes[state.range(0)], gfx::TextAlignment::Left};
    gfx::Canvas canvas({300, 60}, 2);
    for (auto _ : state) {
        gfx::TextLayout layout(name, kFont, style);
        layout.setMaxSize({280, 60});
        layout.setMaximumNumberOfLines(wrapped ? 2 : 1);
        canvas.drawText(layout, {10, 10});
        benchmark::DoNotOptimize(layout.size());
    }
}
BENCHMARK(LayOutLongName)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// What a frame spends blurring what lies under both translucent bars (the
// navigation bar, 64 points, and the tab bar, 49) on a 320 x 568 screen at
// two pixels a point, over content of many colours.
void paintUnderBars(gfx::Canvas& canvas) {
    for (int i = 0; i < 200; ++i) {
        canvas.fillRect({double(i * 37 % 320), double(i * 53 % 568), 40, 9},
                        gfx::Color::fromRGB(i % 256, (i * 7) % 256, 255 - i % 256));
    }
}

// A frame whose content moved under both bars: both blurs are worked out.
void BlurUnderBothBars(benchmark::State& state) {
    gfx::Canvas canvas({320, 568}, 2);
    paintUnderBars(canvas);
    const auto before = gfx::blursWorkedOut();
    // Counted on across the runs the library makes, so no run starts on the
    // pixels another one kept.
    static int frame = 0;
    for (auto _ : state) {
        ++frame;
        const auto mark = gfx::Color::fromRGB(frame % 256, 0, 255 - frame % 256);
        canvas.fillRect({double(frame % 300), 30, 20, 20}, mark);
        canvas.fillRect({double(frame % 300), 530, 20, 20}, mark);
        gfx::blurBehind(canvas, {0, 0, 320, 64}, 8);
        gfx::blurBehind(canvas, {0, 519, 320, 49}, 8);
    }
    if (gfx::blursWorkedOut() - before != 2 * std::uint64_t(state.iterations())) {
        state.SkipWithError("a blur was copied, not worked out");
    }
}
BENCHMARK(BlurUnderBothBars)->Unit(benchmark::kMillisecond);

// A frame that changed nothing under the bars (the banners turning between
// them): both blurs are the kept ones.
void BlurUnderBothBarsUnchanged(benchmark::State& state) {
    gfx::Canvas canvas({320, 568}, 2);
    gfx::Canvas drawn({320, 568}, 2);
    // Opaque, so that drawing it covers the last frame's blurred bars.
    drawn.fillRect({0, 0, 320, 568}, gfx::Color::white());
    paintUnderBars(drawn);
    auto under = drawn.image();
    // The first frame over these pixels works both blurs out, unmeasured.
    canvas.drawImage(*under, gfx::Point{0, 0});
    gfx::blurBehind(canvas, {0, 0, 320, 64}, 8);
    gfx::blurBehind(canvas, {0, 519, 320, 49}, 8);
    const auto before = gfx::blursWorkedOut();
    for (auto _ : state) {
        // Every frame is drawn anew over the whole picture, as the window's is.
        canvas.drawImage(*under, gfx::Point{0, 0});
        gfx::blurBehind(canvas, {0, 0, 320, 64}, 8);
        gfx::blurBehind(canvas, {0, 519, 320, 49}, 8);
    }
    if (gfx::blursWorkedOut() != before) state.SkipWithError("the kept blurs were not used");
}
BENCHMARK(BlurUnderBothBarsUnchanged)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kovi::bench::runAsTheAppRuns(argc, argv); }
