// A chat history as the chat table asks it: the row height of every message
// of a 10,000-message conversation, before any cell exists (texts in Chinese
// with addresses and emoji, pictures, voices and places mixed in), asked once
// cold and then again on each reload. "reload_cpu_ms" is one reload's CPU
// time; "ratio" is it over measuring every text once with bare Pango, what a
// reload would cost if nothing were remembered. "first_cpu_ms" is the cold pass.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/chat/IMChatTextBubbleView.hpp"
#include "app/chat/IMChatViewCell.hpp"
#include "app/chat/MessageModel.hpp"
#include "bench/BenchMain.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Render.hpp"
#include "services/im/ImCodes.hpp"

namespace {

constexpr int kMessages = 10'000;

std::shared_ptr<MessageModel> historyMessage(int i) {
    static const char* const kTexts[] = {"在吗？", "这幅画的尺寸是多少，可以包邮吗😊",
                                         "新作品在这里 http://kovi.cn/g/",
                                         "晚上好，今天的直播几点开始？我想看看那幅江南春雨的细节，顺便问一下有没有证书。",
                                         "好的", "OK, see you at the gallery tomorrow"};
    auto model = std::make_shared<MessageModel>();
    model->isSender = i % 3 == 0;
    switch (i % 10) {
        case 7:
            model->type = std::int64_t(im::ImBodyKind::Image);
            model->size = {640.0 + i % 7, 480};
            break;
        case 8:
            model->type = std::int64_t(im::ImBodyKind::Voice);
            model->time = i % 60;
            break;
        case 9:
            model->type = std::int64_t(im::ImBodyKind::Location);
            model->address = "上海市黄浦区";
            break;
        default:
            model->type = std::int64_t(im::ImBodyKind::Text);
            model->content = std::string(kTexts[i % 6]) + std::to_string(i);
    }
    return model;
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double allHeights(const std::vector<std::shared_ptr<MessageModel>>& history) {
    double total = 0;
    for (const auto& model : history) total += IMChatViewCell::tableView_heightForRowAtIndexPath_withObject(nullptr, {}, *model);
    return total;
}

void BM_ChatHistoryRowHeights(benchmark::State& state) {
    std::vector<std::shared_ptr<MessageModel>> history;
    for (int i = 0; i < kMessages; ++i) history.push_back(historyMessage(i));
    gfx::TextMeasurementCache::shared().clear();

    double start = cpuSeconds();
    const double expected = allHeights(history);
    const double first = cpuSeconds() - start;

    start = cpuSeconds();
    for (const auto& model : history) {
        if (model->type != std::int64_t(im::ImBodyKind::Text)) continue;
        benchmark::DoNotOptimize(gfx::boundingRect(model->content, IMChatTextBubbleView::textLabelFont(),
                                                   {IMChatTextBubbleView::kMaxTextWidth, 1e9}));
    }
    const double bare = cpuSeconds() - start;

    double reloads = 0;
    for (auto _ : state) {
        start = cpuSeconds();
        const double total = allHeights(history);
        reloads += cpuSeconds() - start;
        if (total != expected) {
            state.SkipWithError("a reload gave other heights than the first pass");
            return;
        }
    }
    const double perReload = reloads / static_cast<double>(state.iterations());
    state.counters["first_cpu_ms"] = first * 1e3;
    state.counters["reload_cpu_ms"] = perReload * 1e3;
    state.counters["bare_measure_all_ms"] = bare * 1e3;
    state.counters["ratio"] = perReload / bare;
}
BENCHMARK(BM_ChatHistoryRowHeights)->Unit(benchmark::kMillisecond)->Iterations(5);

// A text message of 64 KiB made of addresses: the bubble finds them, colours
// and underlines each, sizes itself and draws the screenful a row shows. Every
// address must come out underlined (checked), or the figure measures less work.
// Each iteration is a message not seen before (nothing measured is kept for
// it), in a process that has drawn a bubble already, as the app has by the
// time a long message arrives.
void BM_BubbleOfManyLinks(benchmark::State& state) {
    auto bubbleOf = [](const std::string& text) {
        auto model = std::make_shared<MessageModel>();
        model->type = std::int64_t(im::ImBodyKind::Text);
        model->content = text;
        auto bubble = std::make_shared<IMChatTextBubbleView>();
        bubble->initWithFrame({0, 0, 0, 0});
        bubble->setModel(model);
        const gfx::Size size = bubble->sizeThatFits({320, 1e9});
        bubble->setFrame({0, 0, size.width, size.height});
        bubble->layoutIfNeeded();
        gfx::Canvas screen({320, 568}, 2.0);  // the row's top, as far as the screen shows it
        ui::render(*bubble, screen);
        return bubble;
    };
    bubbleOf("看看这个 http://kovi.cn/1");
    std::size_t links = 0, bytes = 0;
    int message = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string text = std::to_string(++message) + " ";
        for (int i = 0; text.size() < 64 * 1024 - 32; ++i) text += "http://kovi.cn/" + std::to_string(i) + " ";
        bytes = text.size();
        state.ResumeTiming();
        auto bubble = bubbleOf(text);
        links = 0;
        for (const auto& run : bubble->textLabel->attributedText()->runs()) links += run.attributes.underline;
        if (links != bubble->matches().size() || links < 3000) {
            state.SkipWithError("not every address was underlined");
            return;
        }
    }
    state.counters["links"] = static_cast<double>(links);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BubbleOfManyLinks)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return kovi::bench::runAsTheAppRuns(argc, argv); }
