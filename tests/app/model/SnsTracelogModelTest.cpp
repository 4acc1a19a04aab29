/*
 * Checks how a reply holding posts, and one holding a member's page, decode into records nested in
 * one another. A canned reply is registered on the fixture's server, the request is started
 * through SnsFriendModel, and runUntil waits until a callback has stored the result. Three of the
 * tests share one feed of two posts: index 0 has images and a comment, index 1 shares goods and
 * carries a live show. The expected values are literals, so the JSON fixtures and the assertions
 * have to change together.
 */
#include <gtest/gtest.h>

#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"

namespace {

using kovi::testing::Reply;

class SnsTracelogModelTest : public kovi::testing::QivTest {
  protected:
    // The optional tells "no answer yet" from an empty list, so the wait also ends on a reply
    // without posts. An error records a test failure and leaves feed unset; the caller then gets
    // an empty list, and its size assertion stops it before it indexes a post.
    SnsTracelogModelList fetchFeed() {
        server.on("member_index", "member_friends_trace", Reply::fixture("app/trace_list.json"));
        std::optional<SnsTracelogModelList> feed;
        SnsFriendModel::member_friends_traceWithkey(
            "k1", 1, 15, [] {}, [&](const SnsTracelogModelList& l) { feed = l; },
            [](const base::Error& e) { ADD_FAILURE() << e.message(); });
        EXPECT_TRUE(runUntil([&] { return feed.has_value(); }));
        return feed.value_or(SnsTracelogModelList{});
    }
};

TEST_F(SnsTracelogModelTest, OwnPostCarriesItsAuthorImagesAndComments) {
    auto feed = fetchFeed();
    ASSERT_EQ(feed.size(), 2u);
    const auto& p = *feed[0];
    EXPECT_EQ(p.trace_id, 812);
    EXPECT_EQ(p.trace_memberid, 27);
    EXPECT_EQ(p.trace_membername, "qingshan");
    EXPECT_EQ(p.trace_title, "新作《春山》");
    EXPECT_EQ(p.trace_content, "春山如笑，写生三日。");
    EXPECT_EQ(p.trace_addtime, "1467523200");
    EXPECT_EQ(p.trace_from, 6);
    EXPECT_EQ(p.time, "3分钟前");
    EXPECT_EQ(p.trace_commentcount, 2);
    EXPECT_EQ(p.share_url, "http://127.0.0.1/wap/trace.html?id=812");
    EXPECT_EQ(p.is_live, 0);
    // ASSERT, because a failed EXPECT would carry on and index past the end on the next line.
    ASSERT_EQ(p.trace_images.size(), 2u);
    EXPECT_EQ(p.trace_images[1], "http://127.0.0.1/data/upload/trace/812_1.jpg");
    ASSERT_EQ(p.trace_images_360.size(), 1u);
    ASSERT_TRUE(p.trace_member_info);
    EXPECT_EQ(p.trace_member_info->member_id, 27);
    EXPECT_EQ(p.trace_member_info->member_cityname, "苏州");
    ASSERT_EQ(p.trace_comments.size(), 1u);
    EXPECT_EQ(p.trace_comments[0]->comment_content, "好看！");
    ASSERT_TRUE(p.trace_comments[0]->trace_comments_member_info);
    EXPECT_EQ(p.trace_comments[0]->trace_comments_member_info->member_nick, "阿青");
    // A post without goods has a null pointer here, not an empty record, so code that shows the
    // goods must test it first.
    EXPECT_FALSE(p.goods_info);
    EXPECT_EQ(p.live_pic, "");
    EXPECT_EQ(p.live_url, "");
}

TEST_F(SnsTracelogModelTest, SharedGoodsNamesItsSellerAndEndedLiveKeepsItsReplay) {
    auto feed = fetchFeed();
    ASSERT_EQ(feed.size(), 2u);
    const auto& p = *feed[1];
    EXPECT_EQ(p.trace_from, 7);
    // A post names goods, which name their seller: records nest as deep as the JSON.
    ASSERT_TRUE(p.goods_info);
    EXPECT_EQ(p.goods_info->goods_id, 101);
    EXPECT_EQ(p.goods_info->goods_name, "春山");
    ASSERT_TRUE(p.goods_info->seller_info);
    EXPECT_EQ(p.goods_info->seller_info->member_nick, "青山");
    EXPECT_TRUE(p.trace_images.empty());
    EXPECT_TRUE(p.trace_images_360.empty());  // null in the reply
    EXPECT_TRUE(p.trace_comments.empty());
    // The value 2 goes with a show that is over: an end time is set and live_url points at a
    // replay. The post above, which has no show, has 0.
    EXPECT_EQ(p.is_live, 2);
    EXPECT_EQ(p.live_pic, "http://127.0.0.1/data/upload/live/15_cover.jpg");
    EXPECT_EQ(p.live_url, "http://127.0.0.1/live/replay/15_813.m3u8");
    EXPECT_EQ(p.live_start_time, "1467526800");
    EXPECT_EQ(p.live_end_time, "1467530400");
    EXPECT_EQ(p.trace_image, "http://127.0.0.1/data/upload/live/15_cover2.jpg");
    EXPECT_EQ(p.live_watch_number, 128);
}

TEST_F(SnsTracelogModelTest, RowHeightIsTheScreensOwnAndNeverComesFromTheServer) {
    auto feed = fetchFeed();
    ASSERT_EQ(feed.size(), 2u);
    // The reply carries a "TabelCellHeight" of 240; the cached height stays the screen's.
    EXPECT_EQ(feed[1]->TabelCellHeight, 0.0f);
    feed[1]->TabelCellHeight = 182.5f;
    feed[1]->initWithJsonDict(base::Value::parse(R"({"trace_id":813,"TabelCellHeight":240})"));
    EXPECT_EQ(feed[1]->trace_id, 813);
    // The height set above must not travel the other way either, so the parameters built from the
    // record leave it out.
    EXPECT_FALSE(feed[1]->genPostPara().contains("TabelCellHeight"));
}

TEST_F(SnsTracelogModelTest, MemberPageHoldsPostsThatHoldTheirAuthor) {
    server.on("friends_home_page", "friends_home", Reply::fixture("app/friend_home.json"));
    // Null until the success callback runs, so the pointer itself ends the wait. After an error it
    // stays null, and the assertion on the wait ends the test before anything is read through it.
    MemberModelPtr member;
    SnsFriendModel::friends_homeWithmember_id(
        27, 15, [] {}, [&](const MemberModelPtr& m) { member = m; },
        [](const base::Error& e) { ADD_FAILURE() << e.message(); });
    ASSERT_TRUE(runUntil([&] { return member != nullptr; }));
    EXPECT_EQ(member->member_personal_resume, "生于江南，专注山水油画二十年。");
    EXPECT_EQ(member->is_attention, 1);
    EXPECT_EQ(member->attention_me_count, 348);
    EXPECT_FALSE(member->video);
    ASSERT_EQ(member->trace.size(), 1u);
    ASSERT_TRUE(member->trace[0]->trace_member_info);
    EXPECT_EQ(member->trace[0]->trace_member_info->member_id, 27);
    // The order matters: && stops at a null art before seller_info is read through it.
    ASSERT_TRUE(member->art && member->art->seller_info);
    EXPECT_EQ(member->art->seller_info->member_id, 27);
}

}  // namespace
