// Text measurement of a chat history: every row's bubble measures its text at
// 200 points wide (system 14, character wrap) before any cell exists.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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

}  // namespace

BENCHMARK_MAIN();
