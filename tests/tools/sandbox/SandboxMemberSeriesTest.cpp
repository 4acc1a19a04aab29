// The series of a member's page in the sandbox, in the test's own process:
// each series holds the member's goods of its kind that buyers can see, the
// newest first, ten a page, whatever other goods the state holds; and
// requests that name no member or no list are refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/Value.hpp"
#include "tests/tools/sandbox/SandboxInProcess.hpp"
#include "tools/sandbox/operations/OnSale.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace kovi::testing {
namespace {

using Ids = std::vector<std::string>;

// `kind` selects the goods that expected() looks for, and `typed` tells page() to send the type
// field as well.
struct SeriesOp {
    const char* op;
    int kind;  // 1 painting, 2 video, 3 original
    bool typed;
};
// The tests pick entries by position: 0 for paintings, 1 for videos, 2 for originals. A change of
// order would change what they check.
constexpr SeriesOp kSeriesOps[] = {
    {"friends_paintings", 1, true},
    {"friends_videos", 2, false},
    {"friends_clothes", 3, true},
};

class SandboxMemberSeriesTest : public SandboxInProcessTest {
protected:
    // The type is added only for the lists that ask for it; friends_clothes refuses a request
    // without it.
    Reply page(const SeriesOp& series, const std::string& memberId, const std::string& curpage = "1") {
        std::vector<std::pair<std::string, std::string>> fields{{"member_id", memberId}, {"curpage", curpage}};
        if (series.typed) fields.emplace_back("type", "1");
        return call("GET", "friends_home_page", series.op, fields);
    }
    // Every page until an empty one; the sizes of the pages on the way.
    Ids everyPage(const SeriesOp& series, const std::string& memberId, std::vector<std::size_t>* sizes = nullptr) {
        // The limit of 49 pages ends the loop even if no page ever came back empty. A refused
        // request ends it too, after being reported, and the empty last page is not added to
        // sizes.
        Ids ids;
        for (int p = 1; p < 50; ++p) {
            auto reply = page(series, memberId, std::to_string(p));
            EXPECT_EQ(reply.state, 1) << reply.datas.dump();
            if (reply.state != 1 || reply.datas.empty()) break;
            if (sizes) sizes->push_back(reply.datas.size());
            for (const auto& goods : reply.datas) ids.push_back(goods.value("goods_id", std::string()));
        }
        return ids;
    }
    // What the state says the series holds: the member's goods of the kind on
    // sale, the newest first (the state's order among goods of one moment).
    Ids expected(const std::string& memberId, int kind) {
        // The pointers lead into the state's own list, so nothing may be added to it before the
        // ids are copied out below.
        std::vector<const base::Value*> works;
        for (const auto& goods : state->list("goods")) {
            if (sandbox::text(goods.value("seller_id", base::Value(""))) == memberId && sandbox::goodsKind(goods) == kind &&
                sandbox::isListed(goods)) {
                works.push_back(&goods);
            }
        }
        // The times are compared as numbers because they may be stored as text, where "9" would
        // come after "10". The stable sort leaves goods of the same moment in the order of the
        // list.
        std::stable_sort(works.begin(), works.end(), [](auto* a, auto* b) {
            return sandbox::number(a->value("goods_addtime", base::Value(0))) >
                   sandbox::number(b->value("goods_addtime", base::Value(0)));
        });
        Ids ids;
        for (const auto* goods : works) ids.push_back(sandbox::text(goods->value("goods_id", base::Value(""))));
        return ids;
    }
    // In the state's order, so front() and back() are the first and last member of the sample.
    Ids memberIds() {
        Ids ids;
        for (const auto& m : state->list("members")) ids.push_back(sandbox::text(m.value("member_id", base::Value(""))));
        return ids;
    }
    // A goods of `kind` by `seller`, on sale unless `verify`/`state` say otherwise.
    void addGoods(const std::string& id, const std::string& seller, int kind, long long addtime,
                  const std::string& verify = "1", const std::string& onShelf = "1") {
        // Writes straight into the state's list, past the operations a seller would use, so a test
        // can set the time and the review state freely. Both category fields get the kind, and the
        // common id is the id with a 9 before it.
        state->list("goods").push_back({{"goods_id", id},
                                        {"goods_commonid", "9" + id},
                                        {"goods_name", "新作" + id},
                                        {"gc_id", std::to_string(kind)},
                                        {"gc_id_1", std::to_string(kind)},
                                        {"seller_id", seller},
                                        {"goods_price", "100.00"},
                                        {"goods_storage", "3"},
                                        {"goods_state", onShelf},
                                        {"goods_verify", verify},
                                        {"goods_addtime", std::to_string(addtime)},
                                        {"goods_image_width", "400"},
                                        {"goods_image_height", "300"}});
    }
};

TEST_F(SandboxMemberSeriesTest, EachSeriesIsTheMembersGoodsOfItsKindOnSaleNewestFirst) {
    // Adds up the goods compared, because two empty lists are equal too and the loop alone could
    // pass without seeing any.
    std::size_t shown = 0;
    for (const auto& series : kSeriesOps) {
        for (const auto& member : memberIds()) {
            SCOPED_TRACE(std::string(series.op) + " of " + member);
            const auto want = expected(member, series.kind);
            EXPECT_EQ(everyPage(series, member), want);
            shown += want.size();
        }
    }
    EXPECT_GT(shown, 0u) << "the sample members have works to show";

    // A record as the grid's tile reads it.
    for (const auto& member : memberIds()) {
        // Looks for the first member who has a painting on sale, checks that one record and stops.
        auto want = expected(member, 1);
        if (want.empty()) continue;
        // Copies the record, since the reply it is taken from is gone at the end of this
        // statement.
        auto first = page(kSeriesOps[0], member).datas.at(0);
        EXPECT_EQ(first.value("goods_id", ""), want[0]);
        EXPECT_FALSE(first.value("goods_name", "").empty());
        EXPECT_TRUE(first.value("goods_image", "").starts_with("http://127.0.0.1:8600/pictures/"));
        EXPECT_FALSE(first.value("goods_image_width", "").empty());
        EXPECT_FALSE(first.value("goods_image_height", "").empty());
        EXPECT_EQ(first["seller_info"].value("member_id", ""), member);
        break;
    }
}

TEST_F(SandboxMemberSeriesTest, OtherSellersGoodsAndGoodsBuyersCannotSeeStayOut) {
    const auto key = signIn("linmo");
    const auto* linmo = state->memberWithKey(key);
    ASSERT_TRUE(linmo);
    const std::string member = sandbox::text(linmo->value("member_id", base::Value("")));
    // Takes the first member, or the last one if linmo is the first, to get a seller other than
    // linmo.
    const std::string other = memberIds().front() == member ? memberIds().back() : memberIds().front();
    // Taken before anything is added, as the list that must come back unchanged behind the new
    // painting and again at the end.
    const auto before = expected(member, 1);
    // The times rise from line to line, so 99005 is the newest. Goods let in by mistake would
    // stand right behind it, ahead of the older works, and break the comparison with `before`.
    addGoods("99001", other, 1, 1900000000);                 // another seller's
    addGoods("99002", member, 1, 1900000001, "10");          // awaiting review
    addGoods("99003", member, 1, 1900000002, "1", "0");      // off the shelf
    addGoods("99004", member, 3, 1900000003);                // an original, not a painting
    addGoods("99005", member, 1, 1900000004);                // a new painting on sale
    auto after = everyPage(kSeriesOps[0], member);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), "99005") << "the newest first";
    // Without its first entry the page must be exactly the old list, so none of the other four got
    // in.
    EXPECT_EQ(Ids(after.begin() + 1, after.end()), before);
    EXPECT_EQ(after, expected(member, 1));
    const auto originals = everyPage(kSeriesOps[2], member);
    // Shows that 99004 is on sale and was kept from the paintings by its kind alone.
    EXPECT_NE(std::find(originals.begin(), originals.end(), "99004"), originals.end());

    // The seller takes the new painting off the shelf: the page loses it.
    auto off = call("POST", "member_onsell", "member_pulloff_shelves", {{"key", key}, {"goods_id", "99005"}});
    ASSERT_EQ(off.state, 1) << off.datas.dump();
    // With 99005 off the shelf, the same list as at the start remains.
    EXPECT_EQ(everyPage(kSeriesOps[0], member), before);
}

TEST_F(SandboxMemberSeriesTest, PagesHoldTenAndAPageBeyondTheEndIsEmpty) {
    const std::string member = memberIds().front();
    // Twelve videos, 99100 to 99111, each a second newer than the one before, are enough to need a
    // second page whatever the sample holds.
    for (int i = 0; i < 12; ++i) addGoods(std::to_string(99100 + i), member, 2, 1900000000 + i);
    const auto want = expected(member, 2);
    ASSERT_GT(want.size(), 10u);
    std::vector<std::size_t> sizes;
    EXPECT_EQ(everyPage(kSeriesOps[1], member, &sizes), want);
    ASSERT_GE(sizes.size(), 2u);
    EXPECT_EQ(sizes[0], 10u);
    // Rounds up: 12 works give 21 / 10 = 2 pages, and 20 works give 29 / 10 = 2 as well, so the
    // page after that is the first empty one.
    const auto pages = (want.size() + 9) / 10;
    EXPECT_TRUE(page(kSeriesOps[1], member, std::to_string(pages + 1)).datas.empty());
    // This page number does not fit in 32 bits, and the answer is still an empty list.
    EXPECT_TRUE(page(kSeriesOps[1], member, "99999999999").datas.empty()) << "a page far past the end";
}

TEST_F(SandboxMemberSeriesTest, RequestsNamingNoMemberOrNoListAreRefused) {
    const std::string member = memberIds().front();
    struct Case {
        const char* op;
        std::vector<std::pair<std::string, std::string>> fields;
        const char* refusal;
    };
    // An id that is missing, zero, negative or unknown is answered as a member who does not exist.
    // One that cannot be read as a number, through trailing letters or 23 digits, is a bad
    // parameter, and so is a type other than exactly "1".
    const Case cases[] = {
        {"friends_paintings", {{"member_id", "99999"}, {"type", "1"}, {"curpage", "1"}}, "会员不存在"},
        {"friends_videos", {{"member_id", "0"}, {"curpage", "1"}}, "会员不存在"},
        {"friends_clothes", {{"member_id", "-15"}, {"type", "1"}, {"curpage", "1"}}, "会员不存在"},
        {"friends_videos", {{"curpage", "1"}}, "会员不存在"},
        {"friends_paintings", {{"member_id", member + "abc"}, {"type", "1"}, {"curpage", "1"}}, "参数错误"},
        {"friends_paintings", {{"member_id", member}, {"type", "2"}, {"curpage", "1"}}, "参数错误"},
        {"friends_clothes", {{"member_id", member}, {"curpage", "1"}}, "参数错误"},
        {"friends_clothes", {{"member_id", member}, {"type", "1.0"}, {"curpage", "1"}}, "参数错误"},
        {"friends_videos", {{"member_id", member}, {"curpage", "二"}}, "参数错误"},
        {"friends_videos", {{"member_id", "99999999999999999999999"}, {"curpage", "1"}}, "参数错误"},
    };
    for (const auto& c : cases) {
        // One case leaves member_id out, so its first field is curpage and the trace shows a dash
        // instead.
        SCOPED_TRACE(std::string(c.op) + " member_id " + (c.fields.front().first == "member_id" ? c.fields.front().second : "-"));
        auto reply = call("GET", "friends_home_page", c.op, c.fields);
        EXPECT_EQ(reply.state, 0);
        EXPECT_EQ(reply.text(), c.refusal);
    }
    // Open to visitors: no session key is needed.
    EXPECT_EQ(page(kSeriesOps[1], member).state, 1);
}

}  // namespace
}  // namespace kovi::testing
