/*
 * Checks adding, removing and listing favorites through the shared operation table, then reads one
 * favorite record straight from JSON. The list operation yields goods rather than favorite
 * records, so its rows are compared as goods through showGoods. The record test needs no request:
 * it builds the model and writes it out again.
 */
#include <gtest/gtest.h>

#include "app/model/FavoritesModel.hpp"
#include "tests/app/model/SocialTestSupport.hpp"

namespace {

using namespace kovi::testing;

class FavoritesModelTest : public OperationTableTest {};

TEST_F(FavoritesModelTest, EachOperationSendsItsParametersAndHandsBackItsResult) {
    runTable({
        {"adding passes its own text, not the server's",
         "member_favorites",
         "favorites_add",
         Form::POST,
         {{"key", "k1"}, {"goods_id", "101"}},
         Reply::of(R"({"state":1,"datas":"收藏成功"})"),
         false,
         [](Outcome& o) { FavoritesModel::addFavoriteWithKey("k1", 101, o.start(), o.texts(), o.fail()); },
         textIs("添加收藏成功")},
        {"removing two at once sends one request with the ids joined",
         "member_favorites",
         "favorites_del",
         Form::POST,
         {{"key", "k1"}, {"goods_id", "101,330"}},
         Reply::of(R"({"state":1,"datas":"2"})"),
         false,
         [](Outcome& o) {
             // The caller joins the ids itself; "101,330" travels unchanged as the single goods_id
             // field. The server answers "2", but the callback receives the operation's own
             // success text.
             FavoritesModel::removeFavoriteWithKey("k1", "101,330", o.start(), o.texts(), o.fail());
         },
         textIs("删除收藏成功")},
        {"the list answers with goods and their sellers",
         "member_favorites",
         "favorites_list",
         Form::POST,
         {{"key", "k1"}, {"curpage", "1"}},
         Reply::fixture("app/favorites_list.json"),
         false,
         [](Outcome& o) {
             FavoritesModel::getFavoritesListWithKey("k1", 1, o.start(), o.listOf<GoodsModel>(), o.fail());
         },
         listShows<GoodsModel>(showGoods, "101 春山 卖家青山 | 330 水墨小品·竹 卖家阿青")},
    });
    // An empty datas array is a success with no records, not a failure: the list callback runs and
    // the empty list is shown as "[]".
    playOnce({"a page past the last",
              "member_favorites",
              "favorites_list",
              Form::POST,
              {{"key", "k1"}, {"curpage", "7"}},
              Reply::of(R"({"state":1,"datas":[]})"),
              false,
              [](Outcome& o) {
                  FavoritesModel::getFavoritesListWithKey("k1", 7, o.start(), o.listOf<GoodsModel>(),
                                                          o.fail());
              },
              listShows<GoodsModel>(showGoods, "[]")});
}

TEST_F(FavoritesModelTest, FavoriteRecordReadsItsFields) {
    // Numbers sent as text are converted, so "15" is written back as 15. The record has no
    // goods_name field, so that entry is dropped. Comparing the dumped text also fixes the order
    // of the fields.
    auto fav = makeRecord<FavoritesModel>(base::Value::parse(
        R"({"member_id":"15","fav_id":101,"fav_type":"goods","fav_time":"1467350400","goods_name":"不是收藏的字段"})"));
    EXPECT_EQ(fav->genPostPara().dump(),
              R"({"member_id":15,"fav_id":101,"fav_type":"goods","fav_time":1467350400})");
}

}  // namespace
