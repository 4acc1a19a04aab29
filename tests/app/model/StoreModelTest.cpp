#include <gtest/gtest.h>

#include "app/model/CartModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/StoreModel.hpp"
#include "platform/gfx/Image.hpp"
#include "tests/app/model/OperationTable.hpp"

namespace {

using kovi::testing::OperationRow;
using kovi::testing::Outcome;
using kovi::testing::Reply;

std::string showStore(const StoreModel& s) {
    return std::to_string(s.store_id) + " " + s.store_name + " 销量" + std::to_string(s.store_salenum);
}

std::string showGoods(const GoodsModel& g) { return std::to_string(g.goods_id) + " " + g.goods_name; }

class StoreModelTest : public kovi::testing::OperationTableTest {};

TEST_F(StoreModelTest, EachOperationSendsItsParametersAndHandsBackItsResult) {
    checkAll({
        {"store_info",
         Reply::fixture("app/store_info.json"),
         [](Outcome& o) {
             StoreModel::getStore_InfoWithKey("k1", o.start(), o.record<StoreModel>(showStore), o.failure());
         },
         "POST",
         "member_index",
         "store_info",
         {{"key", "k1"}},
         "8 墨香画廊 销量126"},
        {"store_info refused carries -1",
         Reply::of(R"({"state":2,"datas":"您还没有开店"})"),
         [](Outcome& o) {
             StoreModel::getStore_InfoWithKey("k1", o.start(), o.record<StoreModel>(showStore), o.failure());
         },
         "POST",
         "member_index",
         "store_info",
         {{"key", "k1"}},
         "失败 -1 您还没有开店"},
        {"store search without a located longitude sends no coordinates; an empty text stays out of the "
         "address",
         Reply::fixture("app/store_search.json"),
         [](Outcome& o) {
             StoreModel::SearchStoresListWitharea_id(175, "", 0, 30.5f, 5, 1, 1, o.start(),
                                                     o.list<StoreModel>(showStore), o.failure());
         },
         "GET",
         "goods",
         "Searchstoreslist",
         {{"area_id", "175"}, {"sort_id", "1"}, {"page", "1"}},
         "8 墨香画廊 销量126 | 12 松风阁 销量40"},
        {"store search near a place; the distance is not sent",
         Reply::fixture("app/store_search.json"),
         [](Outcome& o) {
             StoreModel::SearchStoresListWitharea_id(175, "画廊 & 书法", 120.5f, 30.25f, 5, 2, 3, o.start(),
                                                     o.list<StoreModel>(showStore), o.failure());
         },
         "GET",
         "goods",
         "Searchstoreslist",
         {{"area_id", "175"},
          {"longitude", "120.500000"},
          {"latitude", "30.250000"},
          {"key_words", "画廊 & 书法"},
          {"sort_id", "2"},
          {"page", "3"}},
         "8 墨香画廊 销量126 | 12 松风阁 销量40"},
        {"a store's goods always send the coordinates",
         Reply::fixture("app/store_goods_list.json"),
         [](Outcome& o) {
             StoreModel::SearchStoresListWithstore_id(8, 3, "山水", 0, 0, 5, 0, 1, o.start(),
                                                      o.list<GoodsModel>(showGoods), o.failure());
         },
         "GET",
         "goods",
         "storeGoodslist",
         {{"store_id", "8"},
          {"gc_id", "3"},
          {"longitude", "0.000000"},
          {"latitude", "0.000000"},
          {"key_words", "山水"},
          {"sort_id", "0"},
          {"page", "1"}},
         "101 春山图 | 102 寒江独钓"},
        {"a store's goods refused carries the state",
         Reply::of(R"({"state":2,"datas":"店铺已关闭"})"),
         [](Outcome& o) {
             StoreModel::SearchStoresListWithstore_id(8, 0, "", 0, 0, 5, 0, 1, o.start(),
                                                      o.list<GoodsModel>(showGoods), o.failure());
         },
         "GET",
         "goods",
         "storeGoodslist",
         {{"store_id", "8"},
          {"gc_id", "0"},
          {"longitude", "0.000000"},
          {"latitude", "0.000000"},
          {"sort_id", "0"},
          {"page", "1"}},
         "失败 2 店铺已关闭"},
    });
}

TEST_F(StoreModelTest, StoreEditUploadsTheAvatarAsOneSmallJpeg) {
    auto avatar = gfx::Image::create({32, 32});
    ASSERT_TRUE(avatar);
    std::vector<float> progress;
    auto call = [&](double longitude, double latitude) {
        return [&progress, avatar, longitude, latitude](Outcome& o) {
            StoreModel::EditStoreWithkey(
                "k1", avatar, "墨香画廊", longitude, latitude, "浙江", "杭州市", "西湖区", "南山路 218 号",
                o.start(), [&progress](float f) { progress.push_back(f); }, o.record<StoreModel>(showStore),
                o.failure());
        };
    };
    check({"a store that is not located sends bare zeros",
           Reply::fixture("app/store_info.json"),
           call(0, 0),
           "POST",
           "member_index",
           "store_edit",
           {{"key", "k1"},
            {"store_name", "墨香画廊"},
            {"store_longitude", "0"},
            {"store_latitude", "0"},
            {"area1_name", "浙江"},
            {"area2_name", "杭州市"},
            {"area3_name", "西湖区"},
            {"store_address", "南山路 218 号"}},
           "8 墨香画廊 销量126"});
    auto req = server.lastRequest();
    ASSERT_EQ(req.parts.size(), 9u);
    const auto& file = req.parts.back();
    EXPECT_EQ(file.name, "store_avatar");
    EXPECT_EQ(file.fileName, "store_avatar.jpg");
    EXPECT_EQ(file.bytes, avatar->jpegData(StoreModel::kAvatarQuality).value());
    EXPECT_FALSE(progress.empty());

    check({"a located store sends six decimals; a refusal carries the state",
           Reply::of(R"({"state":3,"datas":"店铺名称已存在"})"),
           call(116.4, 39.9),
           "POST",
           "member_index",
           "store_edit",
           {{"key", "k1"},
            {"store_name", "墨香画廊"},
            {"store_longitude", "116.400000"},
            {"store_latitude", "39.900000"},
            {"area1_name", "浙江"},
            {"area2_name", "杭州市"},
            {"area3_name", "西湖区"},
            {"store_address", "南山路 218 号"}},
           "失败 3 店铺名称已存在"});
}

TEST_F(StoreModelTest, FreightOfEveryStoreAddsUpToTheFen) {
    struct Case {
        const char* what;
        const char* freights;  // the freight_list of a change of address
        std::optional<long long> fen;
    } cases[] = {
        {"texts with fen", R"([{"store_freight":"12.50"},{"store_freight":"0.01"}])", 1251},
        {"numbers read as their decimal text", R"([{"store_freight":0.1},{"store_freight":0.2}])", 30},
        {"fractions that whole numbers would drop", R"([{"store_freight":"0.60"},{"store_freight":"0.70"}])",
         130},
        {"no stores", R"([])", 0},
        {"a freight that is not an amount", R"([{"store_freight":"10"},{"store_freight":"包邮"}])",
         std::nullopt},
    };
    for (const auto& c : cases) {
        auto answer =
            makeRecord<StoreModel>(base::Value::parse(std::string(R"({"freight_list":)") + c.freights + "}"));
        auto fen = answer->freightFen();
        if (c.fen) {
            ASSERT_TRUE(fen.ok()) << c.what;
            EXPECT_EQ(fen.value(), *c.fen) << c.what;
        } else {
            EXPECT_FALSE(fen.ok()) << c.what;
        }
    }
}

TEST_F(StoreModelTest, AStoreGroupWithoutLinesKeepsAnEmptyList) {
    auto store = makeRecord<StoreModel>(base::Value::parse(
        R"({"store_id":"8","store_freight":12,"mansong_rule_list":[{"price":"500"}],"goods_distance":"1.5"})"));
    EXPECT_TRUE(store->cart_list.empty());
    EXPECT_TRUE(store->freight_list.empty());
    EXPECT_EQ(store->store_freight, "12");
    EXPECT_EQ(store->mansong_rule_list.size(), 1u);
    EXPECT_FLOAT_EQ(store->goods_distance, 1.5f);
}

}  // namespace
