// Decoding a goods-list reply into goods records, the way a list screen gets it
// (QivOperation::finish with listOf<GoodsModel>), next to a bare nlohmann::json
// parse of the same bytes. The reply is about 1 MB of records shaped like the
// checked-in fixtures (the goods lists the sandbox serves): 8 to 15 keys each,
// Chinese names and texts, a nested seller for most.
//
// The process starts as the app's does (base::applyStartUpSettings), which
// keeps freed heap: without it glibc returns each dropped list to the system
// and the next one faults it in again, and the ratio swings with that rather
// than with the decoding.

#include <benchmark/benchmark.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/QivCore/QivOperation.hpp"
#include "app/model/GoodsModel.hpp"
#include "bench/BenchMain.hpp"
#include "tests/support/FakeMarketServer.hpp"

namespace {

constexpr std::size_t kReplyBytes = 1 << 20;

std::string goodsListReply() {
    std::vector<nlohmann::json> shapes;
    for (const char* name : {"app/goods_list.json", "app/sandbox/paintings_list.json",
                             "app/sandbox/videos_list.json", "app/sandbox/art_clothes_list.json"}) {
        auto bytes = kovi::testing::readFixture(name);
        if (!bytes) throw std::runtime_error(std::string("missing fixture ") + name);
        auto list = nlohmann::json::parse(*bytes);
        for (auto& record : list.at("datas")) shapes.push_back(std::move(record));
    }
    // Records keep their fixture's key order; each gets an id of its own.
    std::string out = R"({"state":1,"datas":[)";
    for (std::size_t i = 0; out.size() < kReplyBytes; ++i) {
        auto record = shapes[i % shapes.size()];
        record["goods_id"] = std::to_string(30000 + i);
        if (i) out += ',';
        out += record.dump(-1, ' ', false);
    }
    return out + "]}";
}

std::size_t decodeAndMap(const std::string& bytes) {
    std::size_t mapped = 0;
    QivOperation::finish(
        bytes, QivOperation::listOf<GoodsModel>([&](const GoodsModelList& list) { mapped = list.size(); }),
        [](const base::Error&) { throw std::runtime_error("the goods list was refused"); },
        QivFailureCode::MinusOne);
    return mapped;
}

void BM_GoodsListDecodeMapVsBareParse(benchmark::State& state) {
    const std::string reply = goodsListReply();
    using clock = std::chrono::steady_clock;
    double road = 0, bare = 0;
    std::size_t records = 0;
    for (auto _ : state) {
        auto t0 = clock::now();
        records = decodeAndMap(reply);
        benchmark::DoNotOptimize(records);
        auto t1 = clock::now();
        benchmark::DoNotOptimize(nlohmann::json::parse(reply).size());
        auto t2 = clock::now();
        road += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["road_ms"] = road * 1e3 / static_cast<double>(state.iterations());
    state.counters["bare_parse_ms"] = bare * 1e3 / static_cast<double>(state.iterations());
    state.counters["decode_map_over_bare_parse"] = road / bare;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_GoodsListDecodeMapVsBareParse)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kovi::bench::runAsTheAppRuns(argc, argv); }
