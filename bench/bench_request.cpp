// The request road as the member feels it: decoding and mapping a goods list into goods records,
// the same list wrapped in markup, and whole GET operations on loopback, each
// next to its bare counterpart so the overhead reads as a ratio.

#include <benchmark/benchmark.h>

#include <chrono>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/QivCore/ResultsModel.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "bench/BenchMain.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/net/HttpClient.hpp"
#include "tests/support/FakeMarketServer.hpp"

namespace {

// About 1 MB: 1,000 goods. With `tagged`, each record's texts carry markup
// whose tags differ from record to record (1,000 distinct tags).
std::string goodsListReply(bool tagged) {
    std::string out = R"({"state":1,"datas":[)";
    for (int i = 0; i < 1000; ++i) {
        std::string n = std::to_string(i);
        // The class attribute stays unquoted, as in class=g7 for i = 7, because a raw double quote
        // would end the JSON string the tag sits in.
        std::string open = tagged ? "<span class=g" + n + ">" : "";
        std::string close = tagged ? "</span>" : "";
        // The comma goes before each record except the first, so the array never ends in a
        // trailing comma.
        if (i) out += ',';
        out += R"({"goods_id":")" + n + R"(","goods_name":")" + open + "山水长卷 第" + n + "号" + close +
               R"(","goods_jingle":"纸本设色，名家手绘，附收藏证书","gc_id":"3","gc_name":"国画","store_id":"12",)"
               R"("store_name":"墨香阁","goods_price":"1280.00","goods_marketprice":"1680.00",)"
               R"("goods_image":"http://127.0.0.1:8600/data/upload/shop/store/goods/12/)" + n +
               R"(_05a1b2c3d4e5f6.jpg","goods_storage":"1","goods_salenum":"0","goods_click":"356",)"
               R"("goods_state":"1","goods_addtime":"1449120000","goods_body":")" + open +
               "此作品以传统技法描绘江南山水，层峦叠嶂，云雾缭绕，笔墨浑厚，意境深远。作者潜心创作多年，"
               "尺幅为四尺整张，适合厅堂悬挂。" + close +
               R"(","evaluation_good_star":"5","evaluation_count":"12","is_virtual":"0","member_id":"88",)"
               R"("member_nick":"林墨","goods_material":"宣纸","goods_year":"2015","goods_size":"136x68cm",)"
               R"("goods_video_url":"","goods_image_list":["a.jpg","b.jpg","c.jpg"],)"
               R"("seller_info":{"member_id":"88","member_nick":"林墨","member_avatar":"http://127.0.0.1:8600/avatar_88.jpg",)"
               R"("member_is_vip":"1","attention_me_count":"1024","member_cityname":"杭州"}})";
    }
    return out + "]}";
}

// Returns the number of mapped records so that the caller has a result to hand to DoNotOptimize,
// which keeps the work from being dropped as unused.
std::size_t decodeAndMap(const std::string& bytes) {
    ResultsModel results;
    results.initWithData(bytes);
    GoodsModelList list;
    for (const auto& e : results.GetDatas()) {
        // Entries that are not objects are skipped, so the count can be smaller than the list in
        // the reply.
        if (e.is_object()) list.push_back(makeRecord<GoodsModel>(e));
    }
    return list.size();
}

// Runs both ways over the same bytes in every iteration and reports the ratio of the summed times,
// not the mean of per-iteration ratios: 30 ms against 10 ms in total gives 3. The time the library
// itself reports covers both halves together.
void runBoth(benchmark::State& state, const std::string& reply) {
    using clock = std::chrono::steady_clock;
    double road = 0, bare = 0;
    for (auto _ : state) {
        auto t0 = clock::now();
        benchmark::DoNotOptimize(decodeAndMap(reply));
        auto t1 = clock::now();
        // The parsed value is a temporary destroyed before t2 is read, and decodeAndMap frees its
        // own locals before returning, so both sides pay for releasing their memory.
        benchmark::DoNotOptimize(base::Value::parse(reply).size());
        auto t2 = clock::now();
        road += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["decode_map_over_bare_parse"] = road / bare;
    // The reply is counted once per iteration, although each iteration reads it twice.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}

void BM_GoodsListDecodeMapVsBareParse(benchmark::State& state) { runBoth(state, goodsListReply(false)); }
BENCHMARK(BM_GoodsListDecodeMapVsBareParse)->Unit(benchmark::kMillisecond);

void BM_TaggedGoodsListDecodeMapVsBareParse(benchmark::State& state) { runBoth(state, goodsListReply(true)); }
BENCHMARK(BM_TaggedGoodsListDecodeMapVsBareParse)->Unit(benchmark::kMillisecond);

void BM_FilterHTMLTaggedReply(benchmark::State& state) {
    // Built before the loop, so making the text is not part of the measured time.
    auto reply = goodsListReply(true);
    for (auto _ : state) benchmark::DoNotOptimize(ResultsModel::filterHTML(reply).size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_FilterHTMLTaggedReply)->Unit(benchmark::kMillisecond);

// 1,000 requests in flight at once, answered on the main loop.
constexpr int kRequests = 1000;

void BM_ThousandGetOperationsVsBareClient(benchmark::State& state) {
    kovi::testing::FakeMarketServer server({.keepAlive = true});
    server.on("goods", "goods_info", R"({"state":1,"datas":{"goods_id":"1","goods_name":"春山"}})");
    QivConfig config;
    config.set("api_base", server.baseUrl());
    // The shared config is pointed at the loopback server before the URL is generated and before
    // any operation starts.
    QivConfig::setShared(config);
    auto& loop = base::RunLoop::main();
    const std::string url = BaseModel::GenerateUrl("goods", "goods_info", {{"goods_id", "1"}});

    using clock = std::chrono::steady_clock;
    double road = 0, bare = 0;
    for (auto _ : state) {
        // Successes and failures both raise this count, so a failed request still lets the wait
        // end instead of holding it until the timeout.
        int done = 0;
        auto t0 = clock::now();
        for (int i = 0; i < kRequests; ++i) {
            QivOperation::GET(
                "goods", "goods_info", {{"goods_id", "1"}}, [] {},
                QivOperation::recordOf<MemberModel>([&](const MemberModelPtr&) { ++done; }),
                [&](const base::Error&) { ++done; });
        }
        loop.runUntil([&] { return done == kRequests; }, 120);
        auto t1 = clock::now();
        // Without this reset the count would still stand at 1,000 and the second wait's condition
        // would hold before any bare request had been answered.
        done = 0;
        for (int i = 0; i < kRequests; ++i) {
            net::HttpClient::shared().get(url, [&](std::string) { ++done; }, [&](const net::HttpError&) { ++done; });
        }
        loop.runUntil([&] { return done == kRequests; }, 120);
        auto t2 = clock::now();
        road += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
        // Called after t2, so its cost enters neither sum; each iteration sends the server 2,000
        // requests, 1,000 per side.
        server.clearRequests();
    }
    state.counters["operations_over_bare_client"] = road / bare;
    // The config set above is shared and would outlast this function, while the server it names is
    // destroyed on return.
    QivConfig::reload();
}
BENCHMARK(BM_ThousandGetOperationsVsBareClient)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // Obtains the main loop on the process's main thread before any benchmark runs.
    base::RunLoop::main();
    return kovi::bench::runAsTheAppRuns(argc, argv);
}
