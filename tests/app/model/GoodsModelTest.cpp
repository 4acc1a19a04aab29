/*
 * Drives the goods operations against a scripted server: details, lists, searches, shelf changes,
 * edits, uploads and small member actions. A long table pins the request and the result of each
 * operation, using shared checks for replies that several rows receive. The later tests look
 * closer at what a row cannot show, such as nested records, field defaults, the parts of an upload
 * and fields left out of a query. These start a call through an Outcome, wait for it to finish,
 * and only then read the result or the server's last request.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "app/model/ActivityModel.hpp"
#include "app/model/EvaluationModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SpecModel.hpp"
#include "app/model/SystemModel.hpp"
#include "platform/base/Files.hpp"
#include "platform/gfx/Image.hpp"
#include "tests/app/model/OperationCase.hpp"

namespace {

using kovi::testing::Form;
using kovi::testing::OperationCase;
using kovi::testing::Outcome;
using kovi::testing::Reply;
using kovi::testing::textIs;

// Builds a success reply whose datas is a plain string: datasText("ok") gives
// {"state":1,"datas":"ok"}. The text is inserted without escaping, so it must not hold quotes or
// backslashes.
Reply datasText(const std::string& text) { return Reply::of(R"({"state":1,"datas":")" + text + R"("})"); }

// The three paintings of goods_list.json, in order.
void expectPaintings(const Outcome& o) {
    auto goods = o.records<GoodsModel>();
    ASSERT_EQ(goods.size(), 3u);
    EXPECT_EQ(goods[0]->goods_name, "江南春雨");
    // The pointer is asserted before it is followed. A fatal assertion leaves only this helper,
    // which is enough because nothing after it depends on the seller.
    ASSERT_TRUE(goods[0]->seller_info);
    EXPECT_EQ(goods[0]->seller_info->member_id, 15);
    EXPECT_EQ(goods[1]->goods_price, Money::fromFen(128050));
    EXPECT_EQ(goods[2]->goods_id, 20540);
    // A painting without a seller is expected to keep a null pointer, not an empty member record,
    // so code that reads seller_info has to test it first.
    EXPECT_FALSE(goods[2]->seller_info);
}

// Serves both the videos on sale and the downloaded videos, whose rows reply with the same
// fixture. The second video covers a record with an empty goods_realUrl.
void expectVideos(const Outcome& o) {
    auto goods = o.records<GoodsModel>();
    ASSERT_EQ(goods.size(), 2u);
    EXPECT_EQ(goods[0]->goods_video_time, "45:12");
    EXPECT_EQ(goods[0]->is_buy, 1);
    EXPECT_EQ(goods[1]->goods_realUrl, "");
}

// Shared by the painting, video and original detail rows: three different act and op pairs, one
// fixture, and so the same record expected from each.
void expectDetail(const Outcome& o) {
    auto g = o.as<GoodsModel>();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->goods_id, 20511);
    EXPECT_EQ(g->goods_name, "江南春雨");
    ASSERT_TRUE(g->seller_info);
    EXPECT_EQ(g->seller_info->member_nick, "林墨");
}

// Supplies the inputs the publishing operations need: a movie file on disk, a goods record, two
// images and a list with one specification. The file and the list are set up anew for each test,
// since gtest constructs a fresh fixture object per test.
class GoodsModelTest : public kovi::testing::OperationTableTest {
  protected:
    GoodsModelTest() {
        video = (base::Files::tmp() / "clip.mov").string();
        // In-class initialisers run before this body, so videoBytes is ready to be written. It
        // holds 23 bytes, 4 from the first literal and 19 from the second. The length is given
        // because the content starts with a NUL, where a plain C string would end. The literal is
        // split after \x14 because the f that follows would otherwise be read as another hex
        // digit.
        EXPECT_TRUE(base::Files::writeAtomic(video, videoBytes));
        auto spec = makeRecord<SpecModel>();
        spec->color = "靛蓝";
        spec->size = "L";
        spec->goods_price = Money::fromFen(19900);
        spec->goods_storage = 20;
        specs = {spec};
    }

    // Returns a new record on each call, so a row that changed its goods could not affect another.
    // The values are picked to be traced in the requests: 380000 fen appears as "3800.000000", and
    // presell_days 3 differs from the 7 that the painting row passes separately.
    static GoodsModelPtr newGoods() {
        auto g = makeRecord<GoodsModel>();
        g->goods_id = 20511;
        g->gc_id = 1058;
        g->goods_name = "江南春雨";
        g->goods_size = "68cm×136cm";
        g->goods_material = "宣纸";
        g->goods_jingle = "烟雨江南";
        g->goods_video_time = "45:12";
        g->presell_days = 3;
        g->goods_price = Money::fromFen(380000);
        g->goods_marketprice = Money::fromFen(450050);
        return g;
    }

    static GoodsModel::Images twoImages() { return {gfx::Image::create({4, 4}), gfx::Image::create({2, 2})}; }

    // Path of the movie file as a string, the form the upload calls take. The file is read by
    // those calls, so it must exist before they start.
    std::string video;
    // A movie's first bytes, NULs included, so the part is sent as bytes, not text.
    const std::string videoBytes{
        "\0\0\0\x14"
        "ftypqt  movie-bytes",
        23};
    // Starts with one entry. The clothes test appends a second to see the numbering go from
    // spec[0] to spec[1].
    SpecModelList specs;
};

TEST_F(GoodsModelTest, EveryOperationSendsItsRequestAndHandsBackItsResultOrTheRightFailure) {
    // The lambdas marked [&] hold a reference to this string, so it has to live until runTable has
    // returned.
    const std::string key = "3f9c2e1a7b";
    // Columns in order: a name for the row, act, op, the form of the request, the expected fields,
    // the canned reply, a flag, the call to make, and the check on its Outcome. The act and op
    // must match what the call sends, or the request does not meet its reply.
    std::vector<OperationCase> rows = {
        {"painting detail",
         "paintings",
         "paintings_info",
         Form::GET,
         {{"goods_id", "20511"}, {"member_id", "15"}},
         Reply::fixture("app/goods_detail.json"),
         false,
         [](Outcome& o) {
             GoodsModel::paintings_infoWithgoods_id(20511, 15, o.start(), o.recordOf<GoodsModel>(), o.fail());
         },
         expectDetail},
        {"video detail",
         "videos",
         "videos_info",
         Form::GET,
         {{"goods_id", "20511"}, {"member_id", "0"}},
         Reply::fixture("app/goods_detail.json"),
         false,
         [](Outcome& o) {
             // A member id of 0 is still sent, as "0". Zero numbers are not dropped from a query
             // the way empty texts are.
             GoodsModel::videos_infoWithgoods_id(20511, 0, o.start(), o.recordOf<GoodsModel>(), o.fail());
         },
         expectDetail},
        {"original detail",
         "goods",
         "goods_info",
         Form::GET,
         {{"goods_id", "20511"}, {"member_id", "15"}},
         Reply::fixture("app/goods_detail.json"),
         false,
         [](Outcome& o) {
             // Despite its name this call goes to act goods and op goods_info, unlike the
             // originals list below, which uses act art_clothes.
             GoodsModel::art_clothes_infoWithgoods_id(20511, 15, o.start(), o.recordOf<GoodsModel>(),
                                                      o.fail());
         },
         expectDetail},
        {"originals list",
         "art_clothes",
         "art_clothes_list",
         Form::GET,
         {{"gc_id", "3001"}, {"gc_sort", "2"}, {"curpage", "1"}},
         Reply::fixture("app/goods_list.json"),
         false,
         [](Outcome& o) {
             // Three different numbers, 3001, 2 and 1, show that class, sort and page each reach
             // their own field.
             GoodsModel::art_clothes_listWithgc_id(3001, 2, 1, o.start(), o.listOf<GoodsModel>(), o.fail());
         },
         expectPaintings},
        {"goods search",
         "home_page",
         "search_goods_list",
         Form::GET,
         {{"key_words", "a&b=c #山水"},
          {"gc_id", "1"},
          {"goods_price_low", "0.000000"},
          {"goods_price_up", "1000000.000000"},
          {"city_id", "175"},
          {"time_begin", "1467302400"},
          {"time_end", "1467907200"},
          {"sort_id", "1"},
          {"curpage", "1"}},
         Reply::fixture("app/goods_list.json"),
         false,
         [](Outcome& o) {
             // The words contain &, =, # and a space, which would split or cut the query if they
             // were sent unescaped; the server has to read them back as one value. Prices are
             // written in yuan with six decimals, so 100000000 fen becomes "1000000.000000" and a
             // default Money becomes "0.000000".
             GoodsModel::search_goods_listWithkey_words("a&b=c #山水", 1, Money(), Money::fromFen(100000000),
                                                        175, "1467302400", "1467907200", 1, 1, o.start(),
                                                        o.listOf<GoodsModel>(), o.fail());
         },
         expectPaintings},
        {"exhibition search",
         "home_page",
         "search_goods_list",
         Form::GET,
         {{"key_words", "水墨"}, {"gc_id", "0"}, {"sort_id", "1"}, {"curpage", "2"}},
         Reply::fixture("app/exhibition_list.json"),
         false,
         [](Outcome& o) {
             // Uses the same act and op as the goods search but reads the reply as activities. The
             // two empty dates are absent from the expected fields, while gc_id 0 stays, and there
             // are no price or city fields.
             GoodsModel::search_activity_listWithkey_words("水墨", 0, "", "", 1, 2, o.start(),
                                                           o.listOf<ActivityModel>(), o.fail());
         },
         [](const Outcome& o) {
             auto shows = o.records<ActivityModel>();
             ASSERT_EQ(shows.size(), 2u);
             EXPECT_EQ(shows[0]->activity_title, "水墨新境——当代青年画家联展");
             EXPECT_EQ(shows[1]->activity_state, 1);
         }},
        {"paintings on sale",
         "member_onsell",
         "member_onsell_paintings",
         Form::POST,
         {{"key", key}, {"type", "2"}, {"curpage", "1"}},
         Reply::fixture("app/goods_list.json"),
         false,
         [&](Outcome& o) {
             // Calls on behalf of a member carry the session key as a POST field, where the public
             // lists above use GET. Here 2 is the type and 1 the page.
             GoodsModel::member_onsell_paintingsWithkey(key, 2, 1, o.start(), o.listOf<GoodsModel>(),
                                                        o.fail());
         },
         expectPaintings},
        {"videos on sale",
         "member_onsell",
         "member_onsell_videos",
         Form::POST,
         {{"key", key}, {"type", "1"}, {"curpage", "3"}},
         Reply::fixture("app/goods_video_list.json"),
         false,
         [&](Outcome& o) {
             // Type 1 and page 3 are given in the opposite size order to the row above, so a fixed
             // page or type would be noticed.
             GoodsModel::member_onsell_videosWithkey(key, 1, 3, o.start(), o.listOf<GoodsModel>(), o.fail());
         },
         expectVideos},
        {"originals on sale",
         "member_onsell",
         "member_onsell_clothes",
         Form::POST,
         {{"key", key}, {"type", "4"}, {"curpage", "1"}},
         Reply::fixture("app/goods_list.json"),
         false,
         [&](Outcome& o) {
             GoodsModel::member_onsell_clothesWithkey(key, 4, 1, o.start(), o.listOf<GoodsModel>(), o.fail());
         },
         expectPaintings},
        {"delete in review",
         "member_onsell",
         "member_toexamine_del",
         Form::POST,
         {{"key", key}, {"goods_id", "12,34,56"}},
         datasText("删除成功"),
         false,
         [&](Outcome& o) {
             // Several goods go in one request: the ids are passed as ready-made comma-separated
             // text and arrive unchanged in a single goods_id field.
             GoodsModel::member_toexamine_delWithkey(key, "12,34,56", o.start(), o.texts(), o.fail());
         },
         textIs("删除成功")},
        {"pull off the shelves",
         "member_onsell",
         "member_pulloff_shelves",
         Form::POST,
         {{"key", key}, {"goods_id", "12,34"}},
         datasText("下架成功"),
         false,
         [&](Outcome& o) {
             GoodsModel::member_pulloff_shelvesWithkey(key, "12,34", o.start(), o.texts(), o.fail());
         },
         textIs("下架成功")},
        {"pull on the shelves",
         "member_onsell",
         "member_pullon_shelves",
         Form::POST,
         {{"key", key}, {"goods_id", "56"}},
         datasText("上架成功"),
         false,
         [&](Outcome& o) {
             // A single id takes the same text parameter, with no comma, so one item and several
             // share one path.
             GoodsModel::member_pullon_shelvesWithkey(key, "56", o.start(), o.texts(), o.fail());
         },
         textIs("上架成功")},
        {"edit goods in review",
         "member_onsell",
         "member_toexamine_edit",
         Form::POST,
         {{"key", key},
          {"goods_id", "20511"},
          {"gc_id", "1058"},
          {"goods_name", "江南春雨"},
          {"goods_size", "68cm×136cm"},
          {"goods_material", "宣纸"},
          {"goods_jingle", "烟雨江南"},
          {"presell_days", "3"},
          {"goods_price", "3800.000000"}},
         datasText("修改成功"),
         false,
         [&](Outcome& o) {
             // The record supplies the fields: presell_days is its own 3, and its price of 380000
             // fen is written as "3800.000000".
             GoodsModel::member_toexamine_editWithkey(key, newGoods(), o.start(), o.texts(), o.fail());
         },
         textIs("修改成功")},
        {"edit a video",
         "member_onsell",
         "member_videos_edit",
         Form::POST,
         {{"key", key},
          {"goods_id", "20511"},
          {"gc_id", "1058"},
          {"goods_name", "江南春雨"},
          {"goods_video_time", "45:12"},
          {"goods_jingle", "烟雨江南"},
          {"goods_price", "3800.000000"}},
         datasText("修改成功"),
         false,
         [&](Outcome& o) {
             // Starts from the same record as the row above, but the expected fields name the
             // running time and leave out size, material and presell_days.
             GoodsModel::member_videos_editWithkey(key, newGoods(), o.start(), o.texts(), o.fail());
         },
         textIs("修改成功")},
        {"add stock of an original",
         "member_onsell",
         "member_clothes_addstorage",
         Form::POST,
         {{"key", key}, {"goods_id", "30001"}, {"goods_storage", "15"}},
         datasText("库存已更新"),
         false,
         [&](Outcome& o) {
             // The first number is the goods id and the second the stock: 30001 and 15 arrive as
             // goods_id and goods_storage.
             GoodsModel::member_clothes_addstorageWithkey(key, 30001, 15, o.start(), o.texts(), o.fail());
         },
         textIs("库存已更新")},
        {"publish a painting",
         "member_onsell",
         "member_paintings_add",
         Form::UploadWithRecord,
         {{"key", key},
          {"gc_id", "1058"},
          {"goods_name", "江南春雨"},
          {"goods_size", "68cm×136cm"},
          {"goods_material", "宣纸"},
          {"goods_jingle", "烟雨江南"},
          {"goods_price", "3800.000000"},
          {"presell_days", "7"}},
         datasText("发布成功，等待审核"),
         true,
         [&](Outcome& o) {
             // The separate argument 7 must win over the 3 held in the record's presell_days.
             // Checking for "7" shows that the named fields are applied after the record's own.
             GoodsModel::member_paintings_addWithkey(key, newGoods(), 7, twoImages(), o.start(), o.progress(),
                                                     o.texts(), o.fail());
         },
         textIs("发布成功，等待审核")},
        {"publish a video",
         "member_onsell",
         "member_videos_add",
         Form::UploadWithRecord,
         {{"key", key},
          {"gc_id", "1058"},
          {"goods_name", "江南春雨"},
          {"goods_video_time", "45:12"},
          {"goods_jingle", "烟雨江南"},
          {"goods_price", "3800.000000"}},
         datasText("发布成功，等待审核"),
         true,
         [&](Outcome& o) {
             // Takes the movie by path and the images as objects. This row looks at the form
             // fields and the reply; the file parts are examined in the publishing test further
             // down.
             GoodsModel::member_videos_addWithkey(key, newGoods(), video, twoImages(), o.start(),
                                                  o.progress(), o.texts(), o.fail());
         },
         textIs("发布成功，等待审核")},
        {"publish an original",
         "member_onsell",
         "member_clothes_add",
         Form::UploadWithRecord,
         {{"key", key},
          {"gc_id", "1058"},
          {"goods_name", "江南春雨"},
          {"goods_material", "宣纸"},
          {"goods_jingle", "烟雨江南"},
          {"presell_days", "3"},
          {"spec[0][sp_value]['1']", "靛蓝"},
          {"spec[0][sp_value]['7']", "L"},
          {"spec[0][goods_price]", "199.000000"},
          {"spec[0][goods_storage]", "20"}},
         datasText("发布成功，等待审核"),
         true,
         [&](Outcome& o) {
             // Each specification is flattened into bracketed names. The number after spec is its
             // position in the list, the quoted '1' holds the colour and '7' the size. The quotes
             // are part of the field name, and 19900 fen is written as "199.000000".
             GoodsModel::member_clothes_addWithkey(key, newGoods(), specs, twoImages(), o.start(),
                                                   o.progress(), o.texts(), o.fail());
         },
         textIs("发布成功，等待审核")},
        {"upload the seller's video",
         "member_onsell",
         "upload_videos",
         Form::Upload,
         {{"key", key}},
         datasText("http://127.0.0.1/data/upload/video/88/vvv_1467352800.mov"),
         true,
         [&](Outcome& o) {
             // Only the session key is expected as a field, because this upload has no goods
             // record behind it.
             GoodsModel::uploadVide(key, video, o.start(), o.progress(), o.texts(), o.fail());
         },
         textIs("http://127.0.0.1/data/upload/video/88/vvv_1467352800.mov")},
        {"downloaded videos",
         "member_index",
         "member_download_videos",
         Form::POST,
         {{"key", key}},
         Reply::fixture("app/goods_video_list.json"),
         false,
         [&](Outcome& o) {
             GoodsModel::member_download_videosWithkey(key, o.start(), o.listOf<GoodsModel>(), o.fail());
         },
         expectVideos},
        {"forward to the art circle",
         "member_index",
         "member_traces_goods",
         Form::POST,
         {{"key", key}, {"goods_id", "20511"}},
         datasText("转发成功"),
         false,
         [&](Outcome& o) {
             GoodsModel::member_traces_goodsWithkey(key, 20511, o.start(), o.texts(), o.fail());
         },
         textIs("转发成功")},
        {"despise",
         "member_index",
         "member_attitudes",
         Form::POST,
         {{"key", key}, {"goods_id", "20511"}, {"is_praise", "0"}},
         datasText("已踩"),
         false,
         [&](Outcome& o) {
             // The last argument, 0, is sent as is_praise "0". It must not be dropped as empty,
             // since it is the value that makes this row a despise.
             GoodsModel::member_attitudesWithkey(key, 20511, 0, o.start(), o.texts(), o.fail());
         },
         textIs("已踩")},
        {"report a share",
         "goods",
         "member_share",
         Form::GET,
         {{"goods_id", "20511"}},
         datasText("分享成功"),
         false,
         [](Outcome& o) { GoodsModel::member_shareWithgoods_id(20511, o.start(), o.texts(), o.fail()); },
         textIs("分享成功")},
        {"version and share links",
         "system",
         "mb_ios_version",
         Form::GET,
         {},
         Reply::fixture("app/system_version.json"),
         false,
         [](Outcome& o) { GoodsModel::getShareUrl(o.start(), o.recordOf<SystemModel>(), o.fail()); },
         [](const Outcome& o) {
             // The share links come with the version reply, so the result is a SystemModel
             // although the call belongs to GoodsModel. Both version fields are texts, including
             // the code "23".
             auto s = o.as<SystemModel>();
             ASSERT_TRUE(s);
             EXPECT_EQ(s->version_num, "2.3.1");
             EXPECT_EQ(s->version_code, "23");
             EXPECT_EQ(s->share_url, "http://127.0.0.1/wap/download.html");
             EXPECT_EQ(s->update_url, "http://127.0.0.1/app/kovi.ipa");
             EXPECT_EQ(s->score_url, "http://127.0.0.1/app/score.html");
         }},
    };
    runTable(rows);
}

TEST_F(GoodsModelTest, DetailNestsMembersHoldingWorksAndEvaluationsWithReplies) {
    server.on("paintings", "paintings_info", Reply::fixture("app/goods_detail.json"));
    Outcome o;
    GoodsModel::paintings_infoWithgoods_id(20511, 15, o.start(), o.recordOf<GoodsModel>(), o.fail());
    // The lambdas and the Outcome live on this stack frame, so the test waits for the call to
    // finish before it reads or leaves them.
    ASSERT_TRUE(runUntil([&] { return o.finishes > 0; }));
    auto g = o.as<GoodsModel>();
    ASSERT_TRUE(g);

    EXPECT_EQ(g->goods_commonid, 100231);
    EXPECT_EQ(g->gc_id_1, 1);
    EXPECT_EQ(g->goods_price, Money::fromFen(380000));
    // The float comparison allows a few units in the last place, as 0.84 has no exact binary form.
    EXPECT_FLOAT_EQ(g->goods_discount, 0.84f);
    EXPECT_FALSE(g->is_own_shop);
    EXPECT_TRUE(g->is_favorites);
    EXPECT_EQ(g->praise_state, 1);
    // The countdown is kept as the server's text; nothing parses it into a duration.
    EXPECT_EQ(g->time_tobegin, "2天05:10:00");
    EXPECT_EQ(g->goods_image_height, 1360);
    EXPECT_EQ(g->images.size(), 2u);
    EXPECT_EQ(g->images[0], "http://127.0.0.1/data/upload/shop/store/goods/88/20511_1.jpg");
    // The pictures in this reply land in images; goods_images is a separate list and stays empty.
    // The absent nested records below stay null in the same way.
    EXPECT_TRUE(g->goods_images.empty());
    EXPECT_FALSE(g->store_info);
    EXPECT_FALSE(g->goods_info);

    // Goods name a seller; the seller holds works, which name their seller again.
    ASSERT_TRUE(g->seller_info);
    EXPECT_EQ(g->seller_info->member_is_vip, 1);
    ASSERT_TRUE(g->seller_info->art);
    EXPECT_EQ(g->seller_info->art->goods_name, "秋山图");
    ASSERT_TRUE(g->seller_info->art->seller_info);
    EXPECT_EQ(g->seller_info->art->seller_info->member_id, 15);
    ASSERT_TRUE(g->seller_info->exhibition);
    EXPECT_EQ(g->seller_info->exhibition->activity_id, 7);

    ASSERT_TRUE(g->goods_spec);
    EXPECT_EQ(g->goods_spec->color, "设色");

    // The element that is not an object makes no evaluation.
    ASSERT_EQ(g->evaluations.size(), 1u);
    const auto& e = g->evaluations[0];
    EXPECT_EQ(e->geval_id, 301);
    ASSERT_TRUE(e->evaler_info);
    EXPECT_EQ(e->evaler_info->member_nick, "青衫");
    ASSERT_EQ(e->responds.size(), 1u);
    // The reply names its target by text, "301", while the evaluation's own geval_id above is the
    // number 301. Comparing the two needs a conversion.
    EXPECT_EQ(e->responds[0]->target_geval_id, "301");
    ASSERT_TRUE(e->responds[0]->target_evaler_info);
    EXPECT_EQ(e->responds[0]->target_evaler_info->member_id, 21);
}

TEST_F(GoodsModelTest, NewGoodsHasEveryFieldAtItsDefault) {
    auto g = makeRecord<GoodsModel>(base::Value::object());
    // Adding a field to the record means changing 97 here and in the last check. A new nested
    // record that is null by default raises the 5 as well: today 97 fields less 5 nulls give 92
    // parameters.
    EXPECT_EQ(GoodsModel::classFieldTable().fields().size(), 97u);
    EXPECT_EQ(g->goods_name, "");
    EXPECT_EQ(g->time_tobegin, "");
    EXPECT_TRUE(g->images.empty());
    EXPECT_TRUE(g->spec_name.empty());
    EXPECT_FALSE(g->seller_info);
    EXPECT_FALSE(g->selected);
    // Every field but the five absent nested records becomes a parameter.
    EXPECT_EQ(g->genPostPara().size(), 97u - 5u);
}

TEST_F(GoodsModelTest, PublishingUploadsCarryTheRecordTheImagesAndTheVideoAsParts) {
    server.on("member_onsell", "member_videos_add", datasText("发布成功"));
    // An atomic counter keeps the count correct whichever thread reports the progress.
    std::atomic<int> progressCalls{0};
    Outcome o;
    GoodsModel::member_videos_addWithkey(
        "k1", newGoods(), video, twoImages(), o.start(),
        [&](float f) {
            // Progress is a fraction from 0 to 1, both ends allowed. How many calls arrive is not
            // fixed, so the test asks only for more than zero.
            EXPECT_GE(f, 0.0f);
            EXPECT_LE(f, 1.0f);
            ++progressCalls;
        },
        o.texts(), o.fail());
    ASSERT_TRUE(runUntil([&] { return o.finishes > 0; }));
    EXPECT_EQ(o.text, "发布成功");
    EXPECT_GT(progressCalls.load(), 0);

    auto req = server.lastRequest();
    // The record's own fields travel too, with the named ones set over them.
    EXPECT_EQ(req.formValue("goods_marketprice"), "4500.5");
    EXPECT_EQ(req.formValue("goods_material"), "宣纸");
    // The six decimals show that the named price replaced the record's own entry, which would be
    // written in the short style of the "4500.5" above.
    EXPECT_EQ(req.formValue("goods_price"), "3800.000000");

    std::vector<kovi::testing::RecordedPart> files;
    for (const auto& p : req.parts) {
        // Plain fields travel as parts too, but without a file name, so the file name is what
        // separates the files from them.
        if (!p.fileName.empty()) files.push_back(p);
    }
    // Two images and one movie make three files. The order matters for the checks below: images
    // first, numbered from 0, then the movie.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].name, "img0");
    EXPECT_EQ(files[0].fileName, "img0.jpg");
    // FF D8 is the marker that opens a JPEG, so the images must have been encoded and not sent as
    // raw pixels.
    EXPECT_EQ(files[0].bytes.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(files[1].name, "img1");
    EXPECT_EQ(files[1].fileName, "img1.jpg");
    EXPECT_EQ(files[2].name, "video/mp4");
    EXPECT_EQ(files[2].fileName, "vvv.mp4");
    // Comparing the whole content proves that the NULs at the start did not cut the movie short.
    EXPECT_EQ(files[2].bytes, videoBytes);
    EXPECT_EQ(files[2].contentType, "");
}

TEST_F(GoodsModelTest, SellerVideoUploadSendsTheWholeFileAndAMissingOneAsAnEmptyPart) {
    server.on("member_onsell", "upload_videos", datasText("http://127.0.0.1/v.mov"));
    // Two rounds: a file that exists, and a path that is never written, for which no bytes are
    // expected. Both pairs must deduce to the same type for the list to form, hence .string() and
    // the explicit std::string().
    for (const auto& [path, bytes] : {std::pair{video, videoBytes},
                                      std::pair{(base::Files::tmp() / "gone.mov").string(), std::string()}}) {
        // Adds the path to failure messages, which tells the two rounds apart.
        SCOPED_TRACE(path);
        Outcome o;
        GoodsModel::uploadVide("k1", path, o.start(), o.progress(), o.texts(), o.fail());
        ASSERT_TRUE(runUntil([&] { return o.finishes > 0; }));
        EXPECT_EQ(o.text, "http://127.0.0.1/v.mov");
        auto req = server.lastRequest();
        EXPECT_EQ(req.form, (net::FormFields{{"key", "k1"}}));
        // The key is one part and the movie the other, so the file is parts[1]. A missing file
        // still produces its part, only without content, and the upload still finishes with the
        // server's text.
        ASSERT_EQ(req.parts.size(), 2u);
        EXPECT_EQ(req.parts[1].name, "video");
        // The sent name is fixed: clip.mov and gone.mov both arrive as vvv.MOV.
        EXPECT_EQ(req.parts[1].fileName, "vvv.MOV");
        EXPECT_EQ(req.parts[1].bytes, bytes);
    }
}

TEST_F(GoodsModelTest, ClothesUploadNumbersEachSpecificationAndAbsentGoodsReadsAsNew) {
    server.on("member_onsell", "member_clothes_add", datasText("ok"));
    auto second = makeRecord<SpecModel>();
    second->color = "米白";
    second->size = "XL";
    second->goods_price = Money::fromFen(10);
    second->goods_storage = 0;
    // Appended after the fixture's own entry, so its fields must appear under spec[1] while 靛蓝
    // stays under spec[0].
    specs.push_back(second);
    Outcome o;
    // A null goods pointer is accepted and treated as a new record, which is why gc_id is expected
    // as "0" and goods_name as empty. The empty braces pass no images.
    GoodsModel::member_clothes_addWithkey("k1", nullptr, specs, {}, o.start(), o.progress(), o.texts(),
                                          o.fail());
    ASSERT_TRUE(runUntil([&] { return o.finishes > 0; }));
    auto req = server.lastRequest();
    EXPECT_EQ(req.formValue("gc_id"), "0");
    EXPECT_EQ(req.formValue("goods_name"), "");
    EXPECT_EQ(req.formValue("spec[1][sp_value]['1']"), "米白");
    EXPECT_EQ(req.formValue("spec[1][sp_value]['7']"), "XL");
    // 10 fen is a tenth of a yuan, written "0.100000". The stock of 0 below is likewise sent and
    // not left out.
    EXPECT_EQ(req.formValue("spec[1][goods_price]"), "0.100000");
    EXPECT_EQ(req.formValue("spec[1][goods_storage]"), "0");
    EXPECT_EQ(req.formValue("spec[0][sp_value]['1']"), "靛蓝");
    for (const auto& p : req.parts) EXPECT_TRUE(p.fileName.empty()) << "no images, no files";
}

TEST_F(GoodsModelTest, SearchLeavesEmptyWordsAndDatesOutAndAnEmptyPageIsAnEmptyList) {
    server.on("home_page", "search_goods_list", R"({"state":1,"datas":[]})");
    Outcome o;
    GoodsModel::search_goods_listWithkey_words("", 0, Money(), Money(), 0, "", "", 1, 9, o.start(),
                                               o.listOf<GoodsModel>(), o.fail());
    ASSERT_TRUE(runUntil([&] { return o.finishes > 0; }));
    // The list itself must be there, only empty. That separates a page without goods from a call
    // that delivered no list.
    ASSERT_TRUE(o.list);
    EXPECT_TRUE(o.list->empty());
    // Compares the whole query, so an extra field fails as much as a missing one. key_words,
    // time_begin and time_end are gone because they were empty, while the zero ids and prices are
    // still sent.
    EXPECT_EQ(server.lastRequest().query, (net::FormFields{{"act", "home_page"},
                                                           {"op", "search_goods_list"},
                                                           {"gc_id", "0"},
                                                           {"goods_price_low", "0.000000"},
                                                           {"goods_price_up", "0.000000"},
                                                           {"city_id", "0"},
                                                           {"sort_id", "1"},
                                                           {"curpage", "9"}}));
}

}  // namespace
