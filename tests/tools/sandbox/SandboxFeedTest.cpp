// The sandbox's art circle in the test's own process, on a fresh sample
// state: whose posts a member sees, comments and replies with their checks,
// deleting only one's own posts, forwards, and replays.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.hpp"
#include "tests/tools/sandbox/SandboxInProcess.hpp"

namespace kovi::testing {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Calls the sandbox's art-circle actions directly and checks the replies, with no screen or child
// process between. The helpers wrap the two requests used most, reading the feed and adding a
// comment, and take the key that signing in returned. Tests change the state through calls, or
// through the state object where they need a running show, and then read the feed or comment pages
// again to see what was kept. Ids, flags and times in the replies are strings, so they are
// compared with quoted numbers.
class SandboxFeedTest : public SandboxInProcessTest {
protected:
    // Gives the ids in the order of the reply, which is what lets tests check newest first. A
    // refused call fails the test here but does not stop it.
    std::vector<std::string> feedIds(const std::string& key, const std::string& page = "1") {
        auto reply = call("POST", "member_index", "member_friends_trace", {{"key", key}, {"curpage", page}});
        EXPECT_EQ(reply.state, 1) << reply.datas.dump();
        std::vector<std::string> ids;
        for (const auto& post : reply.datas) ids.push_back(post.value("trace_id", std::string()));
        return ids;
    }
    // Looks on the first page only, and returns a null value when the post is not there.
    base::Value feedPost(const std::string& key, const std::string& id) {
        auto reply = call("POST", "member_index", "member_friends_trace", {{"key", key}, {"curpage", "1"}});
        for (const auto& post : reply.datas) {
            if (post.value("trace_id", std::string()) == id) return post;
        }
        return nullptr;
    }
    // A target of "0" comments on the post itself, and another number answers the comment with
    // that id. The member_id sent is 16 whatever the key, so with linmo's key it differs from the
    // signed-in member, who is 15.
    Reply comment(const std::string& key, const std::string& post, const std::string& target, const std::string& text) {
        return call("POST", "member_index", "trace_comment_add",
                    {{"key", key}, {"comment_originalid", post}, {"target_comment_id", target}, {"comment_content", text},
                     {"member_id", "16"}});
    }
};

TEST_F(SandboxFeedTest, FollowsDecideWhosePostsAMemberSeesNewestFirst) {
    const auto linmo = signIn("linmo");      // 15 follows 16, 17 and 22
    const auto qingshan = signIn("qingshan");  // 21 follows 15 and 16
    // The feed takes in a member's own posts too: 101 is linmo's. Post 103 is by member 17, so
    // linmo sees it, while qingshan, who follows only 15 and 16, does not.
    EXPECT_EQ(feedIds(linmo), (std::vector<std::string>{"106", "105", "104", "103", "102", "101"}));
    EXPECT_EQ(feedIds(qingshan), (std::vector<std::string>{"107", "105", "102", "101"}));
    // All six posts fit on page one. A page past the end is an empty list with state 1, not an
    // error, since feedIds expects that state.
    EXPECT_TRUE(feedIds(linmo, "2").empty());
    EXPECT_EQ(call("POST", "member_index", "member_friends_trace", {{"curpage", "1"}}).text(), "请登录");
    // The whole page value has to be a number; "1x" must not pass as page 1.
    EXPECT_EQ(call("POST", "member_index", "member_friends_trace", {{"key", linmo}, {"curpage", "1x"}}).text(), "参数错误");

    // Each kind as the feed reads it.
    const auto own = feedPost(linmo, "101");
    EXPECT_EQ(own["trace_from"], "6");
    EXPECT_EQ(own["trace_images"].size(), 2u);
    // With two pictures and one smaller picture, code that uses an index of one list on the other
    // would run past the end.
    EXPECT_EQ(own["trace_images_360"].size(), 1u) << "one post whose smaller list is shorter";
    EXPECT_EQ(own["trace_comments"].size(), 5u);
    EXPECT_EQ(own["trace_comments"][1]["target_comment_member_info"]["member_nick"], "周若溪");
    EXPECT_EQ(own["trace_member_info"]["member_nick"], "林墨");
    const auto forward = feedPost(linmo, "105");
    EXPECT_EQ(forward["trace_originalid"], "101");
    EXPECT_EQ(forward["trace_originalmembername"], "林墨");
    EXPECT_EQ(feedPost(linmo, "103")["goods_info"]["goods_name"], "雪夜归舟");
    EXPECT_EQ(feedPost(linmo, "104")["trace_from"], "8");
    // "2" marks a show that has ended, "1" one still running, and "0" a post that is no show.
    EXPECT_EQ(feedPost(linmo, "106")["is_live"], "2");
}

// An older post's time reads in China time, as the app words every time, on a
// host in any zone.
TEST_F(SandboxFeedTest, AnOlderPostsTimeReadsInChinaTimeWhateverTheHostsZone) {
    // Holds TZ at a given zone for as long as the object lives, then puts the old setting back so
    // that later tests see the host's own zone. Each change is followed by tzset, which makes the
    // C library take it up.
    struct HostZone {
        explicit HostZone(const char* zone) {
            // The value is copied into a string because the pointer from getenv may no longer hold
            // it after setenv.
            if (const char* was = std::getenv("TZ")) before = was;
            ::setenv("TZ", zone, 1);
            ::tzset();
        }
        ~HostZone() {
            // A TZ that was not set is removed again, not set to an empty string, which would mean
            // UTC instead of the host's default.
            if (before) ::setenv("TZ", before->c_str(), 1);
            else ::unsetenv("TZ");
            ::tzset();
        }
        std::optional<std::string> before;
    };
    const auto linmo = signIn("linmo");
    // Post 101 was written at 2016-06-28 08:00 UTC, 16:00 in China.
    for (const char* host : {"Asia/Shanghai", "UTC", "America/New_York"}) {
        SCOPED_TRACE(host);
        // Lives for one pass of the loop, so each zone is undone before the next is set.
        HostZone zone(host);
        const auto post = feedPost(linmo, "101");
        // The raw seconds must not move with the zone. 1467100800 is 08:00 UTC, and China's eight
        // hours make it 16:00; New York's local time would have read 04:00.
        EXPECT_EQ(post["trace_addtime"], "1467100800");
        EXPECT_EQ(post["time"], "2016-06-28 16:00");
    }
}

TEST_F(SandboxFeedTest, AnEndedShowReplaysARecordingAndNoOtherPostHasOne) {
    const auto linmo = signIn("linmo");
    EXPECT_EQ(feedPost(linmo, "106")["live_url"], "http://127.0.0.1:8600/videos/replay/106.mp4");
    EXPECT_EQ(feedPost(linmo, "101")["live_url"], "");
    auto recording = service->showRecording("106");
    // An assertion that stops the test, because the next check dereferences the recording.
    ASSERT_TRUE(recording);
    // An MP4 opens with a box whose first four bytes are its size and whose next four are its
    // type, so "ftyp" stands at offset 4.
    EXPECT_EQ(recording->substr(4, 4), "ftyp") << "an MP4 the player reads";
    // A post that is no show, an id with no post and an empty id all come back without a
    // recording.
    for (const char* other : {"101", "999", ""}) EXPECT_FALSE(service->showRecording(other)) << other;
}

TEST_F(SandboxFeedTest, CommentsAndRepliesAreCheckedAndKept) {
    const auto linmo = signIn("linmo");
    const auto ruoxi = signIn("zhouruoxi");
    struct Case {
        std::string key, post, target, text;
        int state;
        std::string answer;
    };
    // The rows run in order on one state. Comment 501 is ruoxi's own and 506 belongs to another
    // post, so both are refused as targets on 101. The long row cuts 1503 letters down to 501, one
    // over the limit.
    const std::vector<Case> cases = {
        {ruoxi, "101", "0", "好", 1, "评论成功"},
        {ruoxi, "101", "503", "我也想看", 1, "回复成功"},
        {ruoxi, "101", "501", "回自己", 0, "不能对自己的评论进行回复"},
        {ruoxi, "101", "506", "别的动态的评论", 0, "该评论不存在或已删除"},
        {ruoxi, "101", "0", " \n ", 0, "请输入评论内容"},
        {ruoxi, "101", "0", std::string(501 * 3, 'a').substr(0, 501), 0, "评论内容不能超过500字"},
        {ruoxi, "999", "0", "没有的动态", 0, "该动态不存在或已删除"},
        {ruoxi, "103", "0", "看不到的动态", 0, "该动态不存在或已删除"},  // 16 does not follow 17
        {linmo, "101", "1.5", "坏数字", 0, "参数错误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto answer = comment(c.key, c.post, c.target, c.text);
        EXPECT_EQ(answer.state, c.state);
        EXPECT_EQ(answer.text(), c.answer);
    }
    auto page1 = call("GET", "friends_home_page", "friends_trace_comments",
                      {{"comment_originalid", "101"}, {"member_id", "15"}, {"curpage", "1"}});
    ASSERT_EQ(page1.state, 1);
    // Post 101 starts with five comments, and the two accepted rows make seven; the seven refused
    // rows added nothing. New comments go to the end, so index 6 is the reply to 503.
    ASSERT_EQ(page1.datas.size(), 7u);
    EXPECT_EQ(page1.datas[6]["comment_content"], "我也想看");
    EXPECT_EQ(page1.datas[6]["comment_memberid"], "16") << "the session says who wrote it, not member_id";
    EXPECT_EQ(page1.datas[6]["target_comment_member_info"]["member_nick"], "陈一舟");
    EXPECT_EQ(call("GET", "friends_home_page", "friends_trace_comments",
                   {{"comment_originalid", "101"}, {"member_id", "16"}, {"curpage", "1"}})
                  .text(),
              "该动态不存在或已删除")
        << "the post and its author go together";
}

TEST_F(SandboxFeedTest, OnlyTheAuthorDeletesAndAnyoneWhoSeesAPostForwardsIt) {
    const auto linmo = signIn("linmo");
    const auto ruoxi = signIn("zhouruoxi");
    // Ruoxi can see 101 and still may not delete it. This comes before linmo's own deletion, while
    // the post exists.
    EXPECT_EQ(call("POST", "member_index", "member_traces_del", {{"key", ruoxi}, {"trace_id", "101"}}).text(),
              "只能删除自己的动态");
    EXPECT_EQ(call("POST", "member_index", "member_trace_forward", {{"key", ruoxi}, {"trace_id", "105"}}).text(),
              "转发成功");
    // The feed is newest first and includes one's own posts, so its front is the forward just
    // made. What was forwarded is 105, itself a forward of 101.
    auto forwarded = feedPost(ruoxi, feedIds(ruoxi).front());
    EXPECT_EQ(forwarded["trace_from"], "9");
    EXPECT_EQ(forwarded["trace_originalid"], "101") << "a forward of a forward points at the first post";
    // Post 103 exists, but ruoxi does not follow its author, so the answer is the one given for a
    // missing post.
    EXPECT_EQ(call("POST", "member_index", "member_trace_forward", {{"key", ruoxi}, {"trace_id", "103"}}).text(),
              "该动态不存在或已删除");

    EXPECT_EQ(call("POST", "member_index", "member_traces_del", {{"key", linmo}, {"trace_id", "101"}}).text(),
              "删除成功");
    const auto left = feedIds(linmo);
    EXPECT_EQ(std::count(left.begin(), left.end(), "101"), 0);
    // The comments go with the post: the page that listed them now answers as for a post that
    // never existed.
    EXPECT_EQ(call("GET", "friends_home_page", "friends_trace_comments",
                   {{"comment_originalid", "101"}, {"member_id", "15"}, {"curpage", "1"}})
                  .text(),
              "该动态不存在或已删除");

    // Only a trace_id is sent, with no key. 106 is an ended show and is accepted, while 102 has no
    // replay to give.
    EXPECT_EQ(call("POST", "friends_home_page", "update_live", {{"trace_id", "106"}}).state, 1);
    EXPECT_EQ(call("POST", "friends_home_page", "update_live", {{"trace_id", "102"}}).text(), "该直播没有回放");
}

// A forwarded show is the original's as it stands: live while it is, under
// its host's cover, and its replay once it has ended, asked for by the
// forward's own id as the feed asks.
TEST_F(SandboxFeedTest, AForwardedShowIsTheOriginalsLiveAndThenItsReplay) {
    const auto linmo = signIn("linmo");        // follows 17, whose show it is
    const auto qingshan = signIn("qingshan");  // follows linmo
    // The show is written straight into the state so that the test can start with a running one
    // and end it later. Its author, 17, is followed by linmo but not by qingshan, who therefore
    // meets the show only through linmo's forward.
    state->list("traces").push_back({{"trace_id", "150"},
                                     {"trace_memberid", "17"},
                                     {"trace_from", "6"},
                                     {"trace_addtime", "1467300000"},
                                     {"trace_content", "雪夜归舟，现场创作"},
                                     {"is_live", "1"},
                                     {"live_watch_number", "3"}});
    ASSERT_EQ(
        call("POST", "member_index", "member_trace_forward", {{"key", linmo}, {"trace_id", "150"}}).text(),
        "转发成功");
    // The forward of a post, as its forwarder's feed lists it.
    auto forwardOf = [&](const std::string& original) {
        auto reply = call("POST", "member_index", "member_friends_trace", {{"key", linmo}, {"curpage", "1"}});
        for (const auto& post : reply.datas) {
            // Both fields must match, and the id returned is the forward's own, not the
            // original's. With no match the result is empty, which the caller asserts against.
            if (post.value("trace_from", std::string()) == "9" &&
                post.value("trace_originalid", std::string()) == original) {
                return post.value("trace_id", std::string());
            }
        }
        return std::string();
    };
    const auto forwardId = forwardOf("150");
    ASSERT_FALSE(forwardId.empty());
    const auto host = feedPost(linmo, "150");
    auto forward = feedPost(qingshan, forwardId);
    EXPECT_EQ(forward["trace_from"], "9");
    EXPECT_EQ(forward["trace_originalid"], "150");
    EXPECT_EQ(forward["trace_originalmemberid"], "17");
    EXPECT_EQ(forward["is_live"], "1");
    EXPECT_EQ(forward["live_pic"], host["live_pic"]);
    // The equality above would also hold if both covers were empty, so this makes sure there is
    // one.
    EXPECT_NE(forward["live_pic"], "");
    EXPECT_EQ(forward["live_watch_number"], "3");
    // While the show runs, asking by the forward's id is refused, because there is nothing to
    // replay yet.
    EXPECT_EQ(call("POST", "friends_home_page", "update_live", {{"trace_id", forwardId}}).text(),
              "该直播没有回放");

    for (auto& post : state->list("traces")) {
        // The loop takes posts by reference, so this changes the stored original and leaves the
        // forward untouched. The forward reading "2" afterwards shows that its show fields follow
        // the original when the feed is read and are not fixed at forwarding.
        if (post.value("trace_id", std::string()) == "150") post["is_live"] = "2";
    }
    forward = feedPost(qingshan, forwardId);
    EXPECT_EQ(forward["is_live"], "2");
    // The replay address is built from the original's id, 150, though the post read here is the
    // forward.
    EXPECT_EQ(forward["live_url"], "http://127.0.0.1:8600/videos/replay/150.mp4");
    EXPECT_EQ(call("POST", "friends_home_page", "update_live", {{"trace_id", forwardId}}).state, 1);

    // A forward of a post that was no show stays a plain forward.
    ASSERT_EQ(
        call("POST", "member_index", "member_trace_forward", {{"key", linmo}, {"trace_id", "102"}}).text(),
        "转发成功");
    const auto plain = feedPost(linmo, forwardOf("102"));
    EXPECT_EQ(plain["is_live"], "0");
    EXPECT_EQ(plain["live_url"], "");
}

TEST_F(SandboxFeedTest, AFollowerSeesANewPostWithItsPicturesInOrder) {
    const auto linmo = signIn("linmo");        // 15, followed by 16, 17 and 21
    const auto qingshan = signIn("qingshan");  // 21
    auto followed = call("POST", "member_index", "member_attention_list", {{"key", linmo}});
    ASSERT_EQ(followed.state, 1);
    std::vector<std::string> ids;
    for (const auto& f : followed.datas) ids.push_back(f.value("friend_tomid", std::string()));
    EXPECT_EQ(ids, (std::vector<std::string>{"16", "17", "22"}));
    EXPECT_FALSE(followed.datas[0].value("member_nick", std::string()).empty());

    // FF D8 FF are the opening bytes of a JPEG, which is enough for the picture to be accepted.
    // The literal is split because a hex escape takes in every hex digit after it, and the "f" of
    // "first" would become part of it.
    const std::string first = std::string("\xFF\xD8\xFF") + "first";
    const std::string second = std::string("\xFF\xD8\xFF") + "second";
    // The two files are numbered from img0, and their contents differ so that a swapped order
    // would show. Members 16 and 17, named to be reminded, are both followed by linmo, as the
    // check on reminders requires.
    auto posted = call("POST", "member_index", "member_traces_add",
                       {{"key", linmo}, {"member_id", "16,17"}, {"trace_content", "雨后西湖"}},
                       {{"img0", "img0.jpg", first}, {"img1", "img1.jpg", second}});
    ASSERT_EQ(posted.state, 1) << posted.datas.dump();
    const auto ids21 = feedIds(qingshan);
    ASSERT_FALSE(ids21.empty());
    const auto post = feedPost(qingshan, ids21.front());
    EXPECT_EQ(post["trace_content"], "雨后西湖");
    EXPECT_EQ(post["trace_from"], "6");
    EXPECT_EQ(post["trace_memberid"], "15");
    ASSERT_EQ(post["trace_images"].size(), 2u);
    const std::string prefix = "http://127.0.0.1:8600/pictures/";
    // Strips the public prefix from a picture's address and asks the service for the stored bytes
    // under the remaining name, so the comparison below covers the upload byte for byte.
    const auto picture = [&](int n) {
        auto address = post["trace_images"][n].get<std::string>();
        EXPECT_EQ(address.rfind(prefix, 0), 0u) << address;
        return service->picture(address.substr(prefix.size()));
    };
    EXPECT_EQ(picture(0), first);
    EXPECT_EQ(picture(1), second);
    // A member who does not follow the author does not see it.
    const auto xiaoman = feedIds(signIn("xiaoman"));  // 22 follows 16 only
    EXPECT_EQ(std::count(xiaoman.begin(), xiaoman.end(), ids21.front()), 0);
}

TEST_F(SandboxFeedTest, APostIsCheckedBeforeItIsKept) {
    const auto linmo = signIn("linmo");
    const std::string jpeg = std::string("\xFF\xD8\xFF") + "x";
    using Files = std::vector<sandbox::Request::File>;
    struct Case {
        const char* what;
        Fields fields;
        Files files;
        std::string refusal;
    };
    // Each row breaks one rule. Pictures must be numbered from img0 without gaps, so img1 alone is
    // refused, and "GIF89a" opens a GIF, not a JPEG. Member 21 follows linmo but is not followed
    // back, so cannot be reminded, and "16," fails on the empty id after the comma. 2001 letters
    // are one over the limit.
    const std::vector<Case> cases = {
        {"blank text", {{"trace_content", " \n "}}, {{"img0", "img0.jpg", jpeg}}, "内容为空"},
        {"no text at all", {}, {}, "内容为空"},
        {"not a picture", {{"trace_content", "画"}}, {{"img0", "img0.jpg", "GIF89a"}}, "图片格式不正确"},
        {"a gap in the numbers", {{"trace_content", "画"}}, {{"img1", "img1.jpg", jpeg}}, "图片格式不正确"},
        {"someone not followed", {{"trace_content", "画"}, {"member_id", "21"}}, {}, "提醒的好友不正确"},
        {"oneself", {{"trace_content", "画"}, {"member_id", "15"}}, {}, "提醒的好友不正确"},
        {"not a number", {{"trace_content", "画"}, {"member_id", "16,abc"}}, {}, "提醒的好友不正确"},
        {"an empty id", {{"trace_content", "画"}, {"member_id", "16,"}}, {}, "提醒的好友不正确"},
        {"too long", {{"trace_content", std::string(2001, 'a')}}, {}, "内容不能超过2000字"},
    };
    const auto before = feedIds(linmo);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fields fields = c.fields;
        // The rows leave the key out, so it is added to a copy of their fields. Without it each
        // call would be answered with the sign-in refusal checked further down.
        fields.push_back({"key", linmo});
        auto reply = call("POST", "member_index", "member_traces_add", fields, c.files);
        EXPECT_EQ(reply.state, 0);
        EXPECT_EQ(reply.text(), c.refusal);
    }
    // The feed is the same as before the loop, so no refused post was kept, not even in part.
    EXPECT_EQ(feedIds(linmo), before);
    EXPECT_EQ(call("POST", "member_index", "member_traces_add", {{"trace_content", "画"}}).text(), "请登录");
    // An empty reminder list and no pictures are a plain post.
    EXPECT_EQ(call("POST", "member_index", "member_traces_add", {{"key", linmo}, {"member_id", ""}, {"trace_content", "画"}}).state, 1);
}

}  // namespace
}  // namespace kovi::testing
