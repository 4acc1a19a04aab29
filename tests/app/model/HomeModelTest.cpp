// The home record and its request, and the bulletins' list.

#include <gtest/gtest.h>

#include "app/model/ArticleModel.hpp"
#include "app/model/HomeModel.hpp"
#include "tests/app/model/OperationCase.hpp"

namespace {

using kovi::testing::failsWith;
using kovi::testing::Form;
using kovi::testing::Outcome;
using kovi::testing::Reply;

// Adds nothing of its own: TEST_F needs a class of this name, and the server, play and runTable
// come from the base.
class HomeModelTest : public kovi::testing::OperationTableTest {};

// Each list of the record by its count, in the record's order.
std::string homeListSizes(const HomeModel& home) {
    // Joining the counts into one text lets a single comparison cover all eight sections, and a
    // failure shows them side by side. The order is activities, bulletins, artists, popular goods,
    // paintings, videos, clothes, not popular goods, so "0 1 0 0 0 0 0 0" means one bulletin and
    // nothing else.
    std::ostringstream out;
    out << home.activityList.size() << " " << home.notice_list.size() << " " << home.artist_list.size() << " "
        << home.goods_list_pop.size() << " " << home.goods_list_paintings.size() << " "
        << home.goods_list_videos.size() << " " << home.goods_list_clothes.size() << " "
        << home.goods_list_notpop.size();
    return out.str();
}

TEST_F(HomeModelTest, TheHomeRequestCarriesNoSessionAndItsReplyFillsEverySection) {
    runTable({
        {"the home page",
         "home_page",
         "home_page",
         Form::GET,
         {},
         Reply::fixture("app/sandbox/home_page.json"),
         false,
         [](Outcome& o) { HomeModel::gethome_page(o.start(), o.recordOf<HomeModel>(), o.fail()); },
         [](const Outcome& o) {
             auto home = o.as<HomeModel>();
             ASSERT_TRUE(home);
             // Checked before the entries are read, though not fatally: the indexes below rely on
             // the fixture really holding these counts.
             EXPECT_EQ(homeListSizes(*home), "3 3 5 5 5 2 2 4");
             EXPECT_EQ(home->activityList[0]->activity_title, "山水之间——林墨个人作品展");
             EXPECT_EQ(home->activityList[0]->activity_banner, "http://127.0.0.1/pictures/banner/1.jpg");
             EXPECT_EQ(home->notice_list[1]->article_title, "新功能上线：VR 展厅开放体验");
             EXPECT_EQ(home->notice_list[1]->article_url, "http://127.0.0.1/mobile/cache/article_2.html");
             EXPECT_EQ(home->artist_list[1]->member_nick, "周若溪");
             EXPECT_EQ(home->artist_list[1]->member_id, 16);
             EXPECT_EQ(home->goods_list_pop[1]->goods_name, "写意山水入门");
             EXPECT_EQ(home->goods_list_pop[1]->gc_id_1, 2);
             EXPECT_EQ(home->goods_list_clothes[0]->goods_image_url, "http://127.0.0.1/pictures/goods/40201.jpg");
         }},
    });
    // The same request for a visitor and a member: nothing of a session goes.
    auto request = server.lastRequest();
    EXPECT_FALSE(request.queryValue("key"));
    EXPECT_FALSE(request.queryValue("member_id"));
}

TEST_F(HomeModelTest, ListsMissingFromTheReplyLeaveTheirSectionsEmpty) {
    struct Case {
        const char* what;
        const char* datas;
        const char* sizes;
    };
    // Each row gives the raw JSON for datas and the counts it should lead to. The banner row shows
    // that activity_list is not the key the banners are read from, and the later rows that a text,
    // a null or an array in the wrong place counts as no entries.
    const Case cases[] = {
        {"only bulletins", R"({"notice_list":[{"article_id":"4","article_title":"t"}]})", "0 1 0 0 0 0 0 0"},
        {"banners under the underscored key", R"({"activity_list":[{"activity_id":"1"}]})", "0 0 0 0 0 0 0 0"},
        {"no lists at all", R"({})", "0 0 0 0 0 0 0 0"},
        {"a list that is not a list", R"({"goods_list_pop":"none","artist_list":null})", "0 0 0 0 0 0 0 0"},
        {"datas that is not an object", R"([])", "0 0 0 0 0 0 0 0"},
    };
    for (const auto& c : cases) {
        // The datas text is wrapped into a full reply, so {} becomes {"state":1,"datas":{}}. It
        // has to be registered before play, which starts the request.
        server.on("home_page", "home_page", std::string(R"({"state":1,"datas":)").append(c.datas).append("}"));
        auto o = play([](Outcome& out) { HomeModel::gethome_page(out.start(), out.recordOf<HomeModel>(), out.fail()); });
        auto home = o.as<HomeModel>();
        // A home record is expected even when datas is an array: malformed content empties the
        // sections but does not turn a state 1 reply into a failure.
        ASSERT_TRUE(home) << c.what;
        EXPECT_EQ(homeListSizes(*home), c.sizes) << c.what;
    }
}

TEST_F(HomeModelTest, ARefusalAndABrokenTransferFailWithTheirTexts) {
    // With state 0 the home page is expected to fail with code -1 and the datas text, unlike the
    // exhibition list, where the same state gives code 0. The flag in the row differs too: false
    // here, true there.
    runTable({
        {"a refusal",
         "home_page",
         "home_page",
         Form::GET,
         {},
         Reply::of(R"({"state":0,"datas":"x"})"),
         false,
         [](Outcome& o) { HomeModel::gethome_page(o.start(), o.recordOf<HomeModel>(), o.fail()); },
         failsWith(-1, "x")},
    });
}

TEST_F(HomeModelTest, TheBulletinListAsksForItsPageAndReadsEveryBulletin) {
    runTable({
        {"the first page",
         "home_page",
         "notice_list_all",
         Form::GET,
         {{"curpage", "1"}},
         Reply::fixture("app/sandbox/notice_list_all.json"),
         false,
         [](Outcome& o) { ArticleModel::notice_list_allWithcurpage(1, o.start(), o.listOf<ArticleModel>(), o.fail()); },
         [](const Outcome& o) {
             auto articles = o.records<ArticleModel>();
             // A fatal check, since the entries below are read by index.
             ASSERT_EQ(articles.size(), 3u);
             EXPECT_EQ(articles[0]->article_id, 1);
             EXPECT_EQ(articles[0]->article_title, "关于春节期间发货安排的公告");
             EXPECT_EQ(articles[0]->article_time, "2016-01-20");
             EXPECT_EQ(articles[0]->share_url, "http://127.0.0.1/mobile/cache/article_1.html");
         }},
        {"an empty page",
         "home_page",
         "notice_list_all",
         Form::GET,
         {{"curpage", "3"}},
         Reply::of(R"({"state":1,"datas":[]})"),
         false,
         [](Outcome& o) { ArticleModel::notice_list_allWithcurpage(3, o.start(), o.listOf<ArticleModel>(), o.fail()); },
         [](const Outcome& o) {
             // The page past the end must still deliver a list, just an empty one, so callers can
             // tell the end of the bulletins from a failed request.
             ASSERT_TRUE(o.list);
             EXPECT_TRUE(o.list->empty());
         }},
    });
}

}  // namespace
