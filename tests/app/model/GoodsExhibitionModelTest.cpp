/*
 * Sends the exhibition, painting and video list requests through the shared table runner and reads
 * the replies as goods or as activities. Each row pairs the expected act, op and query with a
 * canned reply, the call that should produce that query, and a check on the Outcome. One row
 * replies with a refusal instead, to pin the code and text that reach the failure callback.
 */
#include <gtest/gtest.h>

#include "app/model/ActivityModel.hpp"
#include "app/model/GoodsExhibitionModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "tests/app/model/OperationCase.hpp"

namespace {

using kovi::testing::failsWith;
using kovi::testing::Form;
using kovi::testing::OperationCase;
using kovi::testing::Outcome;
using kovi::testing::Reply;

class GoodsExhibitionModelTest : public kovi::testing::OperationTableTest {};

// Shared by the exhibition row and the paintings row, which receive the same fixture. The fatal
// size check keeps goods[2] in range. Prices are compared as Money built from fen, so 1999 stands
// for 19.99 and no floating point rounding enters the comparison.
void expectExhibitionPaintings(const Outcome& o) {
    auto goods = o.records<GoodsModel>();
    ASSERT_EQ(goods.size(), 3u);
    EXPECT_EQ(goods[0]->goods_name, "江南春雨");
    EXPECT_EQ(goods[2]->goods_price, Money::fromFen(1999));
}

TEST_F(GoodsExhibitionModelTest, EveryOperationSendsItsRequestAndReportsARefusalByItsState) {
    runTable({
        {"an exhibition's goods",
         "exhibition",
         "exhibition_goodslist",
         Form::GET,
         {{"activity_id", "7"}},
         Reply::fixture("app/goods_list.json"),
         true,
         [](Outcome& o) {
             GoodsExhibitionModel::exhibition_goodslistWithactivity_id(7, o.start(), o.listOf<GoodsModel>(),
                                                                       o.fail());
         },
         expectExhibitionPaintings},
        {"current exhibitions",
         "exhibition",
         "exhibition_list",
         Form::GET,
         {{"type", "2"}},
         Reply::fixture("app/exhibition_list.json"),
         true,
         [](Outcome& o) {
             GoodsExhibitionModel::exhibition_listWithtype(2, o.start(), o.listOf<ActivityModel>(), o.fail());
         },
         [](const Outcome& o) {
             auto shows = o.records<ActivityModel>();
             ASSERT_EQ(shows.size(), 2u);
             // The first exhibition has its fields read one by one, while the second covers the
             // values that differ: state 1 instead of 0, and an empty activity_deurl.
             const auto& s = shows[0];
             EXPECT_EQ(s->activity_id, 7);
             EXPECT_EQ(s->activity_title, "水墨新境——当代青年画家联展");
             EXPECT_EQ(s->activity_type, 1);
             EXPECT_EQ(s->activity_banner, "http://127.0.0.1/data/upload/activity/banner_7.jpg");
             EXPECT_EQ(s->activity_start_date, "2016-07-01");
             EXPECT_EQ(s->activity_end_date, "2016-08-31");
             EXPECT_EQ(s->activity_sort, 1);
             EXPECT_EQ(s->activity_state, 0);
             EXPECT_EQ(s->activity_deurl, "http://127.0.0.1/mobile/cache/activity_7.html");
             EXPECT_EQ(shows[1]->activity_state, 1);
             EXPECT_EQ(shows[1]->activity_deurl, "") << "no preface page given";
         }},
        {"a refusal with state 0 carries code 0",
         "exhibition",
         "exhibition_list",
         Form::GET,
         {{"type", "1"}},
         Reply::of(R"({"state":0,"datas":"暂无展览"})"),
         true,
         [](Outcome& o) {
             // The reply is well formed but has state 0, so the call must end in its failure
             // callback with that 0 as the code and the datas string as the text.
             GoodsExhibitionModel::exhibition_listWithtype(1, o.start(), o.listOf<ActivityModel>(), o.fail());
         },
         failsWith(0, "暂无展览")},
        {"paintings of a class",
         "paintings",
         "paintings_list",
         Form::GET,
         {{"gc_id", "1052"}, {"gc_sort", "3"}, {"curpage", "2"}},
         Reply::fixture("app/goods_list.json"),
         true,
         [](Outcome& o) {
             // The arguments are positional: 1052, 3 and 2 must arrive as gc_id, gc_sort and
             // curpage. As the three differ, swapping two of them would make the expected query
             // fail.
             GoodsExhibitionModel::paintings_listWithgc_id(1052, 3, 2, o.start(), o.listOf<GoodsModel>(),
                                                           o.fail());
         },
         expectExhibitionPaintings},
        {"videos of a class",
         "videos",
         "videos_list",
         Form::GET,
         {{"gc_id", "2001"}, {"gc_sort", "1"}, {"curpage", "1"}},
         Reply::fixture("app/goods_video_list.json"),
         true,
         [](Outcome& o) {
             GoodsExhibitionModel::videos_listWithgc_id(2001, 1, 1, o.start(), o.listOf<GoodsModel>(),
                                                        o.fail());
         },
         [](const Outcome& o) {
             // The reply is a different fixture from the paintings one, with two records, so the
             // shared painting check does not fit here.
             auto goods = o.records<GoodsModel>();
             ASSERT_EQ(goods.size(), 2u);
             EXPECT_EQ(goods[0]->gc_id_1, 2);
         }},
    });
}

}  // namespace
