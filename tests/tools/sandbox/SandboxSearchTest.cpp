// The sandbox's goods search as the app's search operations meet it: words
// (the artist's and the store's names too), classes, prices, city, listing days, orders and pages over the seeded
// catalogue, and the exhibitions class searching exhibition titles.

#include <gtest/gtest.h>

#include <regex>

#include "app/foundation/QivConfig.hpp"
#include "app/model/ActivityModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/tools/sandbox/SandboxLaunch.hpp"

namespace kovi::testing {
namespace {

// Every test gets a sandbox of its own, launched before the test body runs, with its data under
// the test's own home. The tests just search, so they need neither a login nor a chat hub.
class SandboxSearchTest : public QivTest {
protected:
    SandboxSearchTest() {
        launchSandbox(sandbox, {.data = env.home() / "sandbox"});
    }
    std::unique_ptr<ChildProcess> sandbox;
};

// One search and its expected answer. Prices are in yuan, and `found` holds the goods names in the
// order they must come, joined by single spaces; an empty `found` means a search that succeeds and
// finds nothing.
struct SandboxSearchCase {
    const char* name;
    std::string words;
    int gcId;
    long long lowYuan;
    long long upYuan;
    int cityId;
    std::string begin;
    std::string end;
    int sort;
    int page;
    std::string found;
};

TEST_F(SandboxSearchTest, TheSearchFiltersSortsAndPagesTheCatalogue) {
    // 29 June 2016, midnight in China.
    const std::string june29 = "1467129600";
    // Most rows change one filter against the same wide setting, so a failing row points to the
    // filter it names. The price row, 1000 to 4000 yuan, is sent as 100000 to 400000 fen.
    const std::vector<SandboxSearchCase> cases = {
        {"a whole top class, newest first", "", 1, 0, 1000000, 0, "", "", 1, 1,
         "江南春雨 荷塘清趣 雪夜归舟 海港晨光 秋山图"},
        {"key words", "秋山", 1, 0, 1000000, 0, "", "", 1, 1, "秋山图"},
        {"the artist's name", "林墨", 1, 0, 1000000, 0, "", "", 1, 1, "江南春雨 秋山图"},
        {"the store's name", "若溪工笔", 1, 0, 1000000, 0, "", "", 1, 1, "荷塘清趣"},
        {"a name nobody has", "王五", 1, 0, 1000000, 0, "", "", 1, 1, ""},
        {"a second-level class", "", 1052, 0, 1000000, 0, "", "", 1, 1, "江南春雨 荷塘清趣 秋山图"},
        {"a price range", "", 1, 1000, 4000, 0, "", "", 1, 1, "江南春雨 荷塘清趣 海港晨光"},
        {"the seller's city", "", 1, 0, 1000000, 36, "", "", 1, 1, "雪夜归舟 海港晨光"},
        {"one listing day, counted whole", "", 1, 0, 1000000, 0, june29, june29, 1, 1, "荷塘清趣"},
        {"best-selling first", "", 1053, 0, 1000000, 0, "", "", 2, 1, "雪夜归舟 海港晨光"},
        {"most praised first", "", 2, 0, 1000000, 0, "", "", 3, 1, "写意山水入门 工笔花鸟技法十讲"},
        {"past the last page", "", 1, 0, 1000000, 0, "", "", 1, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays unset until an answer comes, which keeps "no answer yet" apart from "nothing
        // found". A failure is stored as text starting with "failed: ", which matches no expected
        // list and shows up in the message.
        std::optional<std::string> found;
        GoodsModel::search_goods_listWithkey_words(
            c.words, c.gcId, Money::fromFen(c.lowYuan * 100), Money::fromFen(c.upYuan * 100), c.cityId, c.begin,
            c.end, c.sort, c.page, {},
            [&](const GoodsModelList& goods) {
                std::string names;
                for (const auto& g : goods) names.append(names.empty() ? "" : " ").append(g->goods_name);
                found = names;
            },
            [&](const base::Error& error) { found = "failed: " + error.message(); });
        ASSERT_TRUE(runUntil([&] { return found.has_value(); }));
        EXPECT_EQ(*found, c.found);
    }
}

TEST_F(SandboxSearchTest, TheExhibitionsClassSearchesExhibitionTitles) {
    // On failure this is set to an empty list, so the wait ends at once and the comparison fails
    // instead of the test running into its time limit.
    std::optional<std::vector<std::string>> titles;
    GoodsModel::search_activity_listWithkey_words(
        "手绘", 0, "", "", 1, 1, {},
        [&](const std::vector<ActivityModelPtr>& found) {
            titles.emplace();
            for (const auto& a : found) titles->push_back(a->activity_title);
        },
        [&](const base::Error&) { titles.emplace(); });
    ASSERT_TRUE(runUntil([&] { return titles.has_value(); }));
    EXPECT_EQ(*titles, (std::vector<std::string>{"手绘T恤 · 原创季"}));
}

}  // namespace
}  // namespace kovi::testing
