/*
 * Checks the store calls by table: a row names the expected request and its form fields, a canned
 * reply, a lambda that starts the call with the callbacks of an Outcome, and the result to expect.
 * Decoded records are compared as one-line texts. The upload test then also looks into the parts
 * of the last recorded request. The two remaining tests send nothing and build their records
 * straight from JSON, to check the freight sum and the lists a reply leaves out.
 */
#include <gtest/gtest.h>

#include "app/model/CartModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/StoreModel.hpp"
#include "platform/gfx/Image.hpp"
#include "tests/app/model/OperationCase.hpp"

namespace {

using namespace kovi::testing;

// Shows the id, name and sales count, so a row says nothing about the other fields of a store. In
// a list the texts are joined by " | ".
std::string showStore(const StoreModel& s) {
    return std::to_string(s.store_id) + " " + s.store_name + " 销量" + std::to_string(s.store_salenum);
}

std::string showGoods(const GoodsModel& g) { return std::to_string(g.goods_id) + " " + g.goods_name; }

class StoreModelTest : public OperationTableTest {};

TEST_F(StoreModelTest, EachOperationSendsItsParametersAndHandsBackItsResult) {
    // Both area searches answer with the same fixture and share this expectation; what tells them
    // apart is the form they send.
    const auto stores = listShows<StoreModel>(showStore, "8 墨香画廊 销量126 | 12 松风阁 销量40");
    runTable({
        {"store_info",
         "member_index",
         "store_info",
         Form::POST,
         {{"key", "k1"}},
         Reply::fixture("app/store_info.json"),
         false,
         [](Outcome& o) {
             StoreModel::getStore_InfoWithKey("k1", o.start(), o.recordOf<StoreModel>(), o.fail());
         },
         recordShows<StoreModel>(showStore, "8 墨香画廊 销量126")},
        {"store_info refused carries -1, not the state",
         "member_index",
         "store_info",
         Form::POST,
         {{"key", "k1"}},
         Reply::of(R"({"state":2,"datas":"您还没有开店"})"),
         false,
         [](Outcome& o) {
             // The reply has state 2, yet the error code is -1; the message still comes from
             // datas. Callers cannot learn the state from this call's error.
             StoreModel::getStore_InfoWithKey("k1", o.start(), o.recordOf<StoreModel>(), o.fail());
         },
         failsWith(-1, "您还没有开店")},
        {"store search without a located longitude sends no coordinates; an empty text stays out of the "
         "address",
         "goods",
         "Searchstoreslist",
         Form::GET,
         {{"area_id", "175"}, {"sort_id", "1"}, {"page", "1"}},
         Reply::fixture("app/store_search.json"),
         false,
         [](Outcome& o) {
             // A longitude of 0 counts as not located, so the latitude of 30.5 is dropped along
             // with it. The 5 is the distance, which has no field in the form.
             StoreModel::SearchStoresListWitharea_id(175, "", 0, 30.5f, 5, 1, 1, o.start(),
                                                     o.listOf<StoreModel>(), o.fail());
         },
         stores},
        {"store search near a place; the distance is not sent",
         "goods",
         "Searchstoreslist",
         Form::GET,
         {{"area_id", "175"},
          {"longitude", "120.500000"},
          {"latitude", "30.250000"},
          {"key_words", "画廊 & 书法"},
          {"sort_id", "2"},
          {"page", "3"}},
         Reply::fixture("app/store_search.json"),
         false,
         [](Outcome& o) {
             // Both coordinates are exact as floats, so six decimals print them unchanged; 120.1f
             // would come out as 120.099998. The & in the search text would split the query if it
             // were sent unescaped. Sort 2 and page 3 differ, so swapped arguments would show.
             StoreModel::SearchStoresListWitharea_id(175, "画廊 & 书法", 120.5f, 30.25f, 5, 2, 3, o.start(),
                                                     o.listOf<StoreModel>(), o.fail());
         },
         stores},
        {"a store's goods always send the coordinates",
         "goods",
         "storeGoodslist",
         Form::GET,
         {{"store_id", "8"},
          {"gc_id", "3"},
          {"longitude", "0.000000"},
          {"latitude", "0.000000"},
          {"key_words", "山水"},
          {"sort_id", "0"},
          {"page", "1"}},
         Reply::fixture("app/store_goods_list.json"),
         true,
         [](Outcome& o) {
             // Unlike the area search, this call treats 0 as a position like any other and sends
             // it as "0.000000".
             StoreModel::SearchStoresListWithstore_id(8, 3, "山水", 0, 0, 5, 0, 1, o.start(),
                                                      o.listOf<GoodsModel>(), o.fail());
         },
         listShows<GoodsModel>(showGoods, "101 春山图 | 102 寒江独钓")},
        {"a store's goods refused carries the state",
         "goods",
         "storeGoodslist",
         Form::GET,
         {{"store_id", "8"},
          {"gc_id", "0"},
          {"longitude", "0.000000"},
          {"latitude", "0.000000"},
          {"sort_id", "0"},
          {"page", "1"}},
         Reply::of(R"({"state":2,"datas":"店铺已关闭"})"),
         true,
         [](Outcome& o) {
             // Just the empty text is left out of the form: a gc_id of 0 still goes out as "0".
             // The error code here is the reply's own state, 2, where store_info gives -1.
             StoreModel::SearchStoresListWithstore_id(8, 0, "", 0, 0, 5, 0, 1, o.start(),
                                                      o.listOf<GoodsModel>(), o.fail());
         },
         failsWith(2, "店铺已关闭")},
    });
}

TEST_F(StoreModelTest, StoreEditUploadsTheAvatarAsOneSmallJpeg) {
    auto avatar = gfx::Image::create({32, 32});
    ASSERT_TRUE(avatar);
    std::vector<float> progress;
    // Builds the action of a row for one position. The inner lambda copies the avatar and the
    // coordinates because it runs after this call has returned; progress can be a reference since
    // it lives in the test body and outlasts runTable.
    auto call = [&](double longitude, double latitude) {
        return [&progress, avatar, longitude, latitude](Outcome& o) {
            StoreModel::EditStoreWithkey(
                "k1", avatar, "墨香画廊", longitude, latitude, "浙江", "杭州市", "西湖区", "南山路 218 号",
                o.start(), [&progress](float f) { progress.push_back(f); }, o.recordOf<StoreModel>(),
                o.fail());
        };
    };
    // The eight text fields, which with the avatar make the nine parts counted below. The
    // coordinates are passed as text because their format depends on the position: "0" when not
    // located, six decimals otherwise.
    auto fields = [](std::string longitude, std::string latitude) {
        return net::FormFields{{"key", "k1"},
                               {"store_name", "墨香画廊"},
                               {"store_longitude", std::move(longitude)},
                               {"store_latitude", std::move(latitude)},
                               {"area1_name", "浙江"},
                               {"area2_name", "杭州市"},
                               {"area3_name", "西湖区"},
                               {"store_address", "南山路 218 号"}};
    };
    runTable({
        {"a store that is not located sends bare zeros", "member_index", "store_edit", Form::Upload,
         fields("0", "0"), Reply::fixture("app/store_info.json"), true, call(0, 0),
         recordShows<StoreModel>(showStore, "8 墨香画廊 销量126")},
        {"a located store sends six decimals; a refusal carries the state", "member_index", "store_edit",
         Form::Upload, fields("116.400000", "39.900000"),
         Reply::of(R"({"state":3,"datas":"店铺名称已存在"})"), true, call(116.4, 39.9),
         failsWith(3, "店铺名称已存在")},
    });
    // Both rows upload the same avatar, so checking the last request is enough. The file has to
    // follow the text fields, which is why back() finds it.
    auto req = server.lastRequest();
    ASSERT_EQ(req.parts.size(), 9u);
    const auto& file = req.parts.back();
    EXPECT_EQ(file.name, "store_avatar");
    EXPECT_EQ(file.fileName, "store_avatar.jpg");
    // Encodes the picture a second time at the model's own quality, so a change of kAvatarQuality
    // needs no change here.
    EXPECT_EQ(file.bytes, avatar->jpegData(StoreModel::kAvatarQuality).value());
    EXPECT_FALSE(progress.empty());
}

// Sums are exact in fen: "12.50" and "0.01" give 1250 + 1 = 1251. One freight that is not an
// amount fails the whole sum; it is neither skipped nor counted as 0.
TEST_F(StoreModelTest, FreightOfEveryStoreAddsUpToTheFen) {
    struct Case {
        const char* what;
        const char* freights;  // the freight_list of a change of address
        // Empty when the sum must fail, which is different from 0, the valid sum of no stores.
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
        // The list is pasted in without quotes, so each case must hold a complete JSON array.
        auto answer =
            makeRecord<StoreModel>(base::Value::parse(std::string(R"({"freight_list":)") + c.freights + "}"));
        // For "0.60" and "0.70" this is 60 + 70 = 130 fen; cutting each to a whole number first
        // would give 0.
        auto fen = answer->freightSum();
        if (c.fen) {
            // Stops the test here on a failed sum, so value() is not read from a result that has
            // none.
            ASSERT_TRUE(fen.ok()) << c.what;
            EXPECT_EQ(fen.value().fen(), *c.fen) << c.what;
        } else {
            EXPECT_FALSE(fen.ok()) << c.what;
        }
    }
}

TEST_F(StoreModelTest, AStoreGroupWithoutLinesKeepsAnEmptyList) {
    auto store = makeRecord<StoreModel>(base::Value::parse(
        R"({"store_id":"8","store_freight":12,"mansong_rule_list":[{"price":"500"}],"goods_distance":"1.5"})"));
    // The JSON names neither list, and both come out empty, so callers can loop over them without
    // a check.
    EXPECT_TRUE(store->cart_list.empty());
    EXPECT_TRUE(store->freight_list.empty());
    // A bare number is read in yuan, not fen: 12 becomes 12 × 100 = 1200 fen.
    EXPECT_EQ(store->store_freight, Money::fromFen(1200));
    EXPECT_EQ(store->mansong_rule_list.size(), 1u);
    EXPECT_FLOAT_EQ(store->goods_distance, 1.5f);
}

}  // namespace
