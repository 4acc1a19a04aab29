// The sandbox's follows and news in the test's own process, on a fresh sample
// state: following with its refusals, either follow list, finding members,
// and the news one member's comments, replies and follows make for another,
// read and answered as the messages hub does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Value.hpp"
#include "tests/tools/sandbox/SandboxInProcess.hpp"

namespace kovi::testing {
namespace {

class SandboxNewsTest : public SandboxInProcessTest {
protected:
    std::vector<std::string> counts(const std::string& key) {
        auto reply = call("POST", "member_index", "member_new_messages", {{"key", key}});
        EXPECT_EQ(reply.state, 1) << reply.datas.dump();
        return {reply.datas.value("new_comments_num", std::string()), reply.datas.value("new_attentions_num", std::string()),
                reply.datas.value("new_responds_num", std::string())};
    }
    std::vector<std::string> column(const Reply& reply, const char* name) {
        EXPECT_EQ(reply.state, 1) << reply.datas.dump();
        std::vector<std::string> values;
        for (const auto& row : reply.datas) values.push_back(row.value(name, std::string()));
        return values;
    }
    Reply follow(const std::string& key, const std::string& to) {
        return call("POST", "member_index", "member_friend_add", {{"key", key}, {"friend_tomid", to}});
    }
    Reply list(const char* op, const std::string& memberId) {
        return call("POST", "friends_home_page", op, {{"member_id", memberId}});
    }
};

TEST_F(SandboxNewsTest, FollowingIsCheckedAndTheListsShowTheOtherSide) {
    const auto qingshan = signIn("qingshan");  // 21 follows 15 and 16
    struct Case {
        std::string to;
        std::string answer;
    };
    for (const auto& c : std::vector<Case>{{"21", "不能关注自己"},
                                           {"999", "该会员不存在"},
                                           {"0", "该会员不存在"},
                                           {"1.5", "参数错误"},
                                           {"15", "您已关注过该会员"},
                                           {"22", "关注成功"},
                                           {"22", "您已关注过该会员"}}) {
        SCOPED_TRACE(c.to);
        EXPECT_EQ(follow(qingshan, c.to).text(), c.answer);
    }
    EXPECT_EQ(follow("", "22").text(), "请登录");
    EXPECT_EQ(column(list("member_attention_list", "21"), "friend_tomid"), (std::vector<std::string>{"15", "16", "22"}));
    const auto followers = list("attention_me_list", "22");
    EXPECT_EQ(column(followers, "friend_frommid"), (std::vector<std::string>{"15", "21"}));
    EXPECT_EQ(column(followers, "member_nick"), (std::vector<std::string>{"林墨", "青衫"})) << "the follower shows";
    EXPECT_EQ(list("attention_me_list", "999").text(), "该会员不存在");

    EXPECT_EQ(call("POST", "member_index", "member_friend_del", {{"key", qingshan}, {"friend_tomid", "22"}}).text(),
              "已取消关注");
    EXPECT_EQ(call("POST", "member_index", "member_friend_del", {{"key", qingshan}, {"friend_tomid", "22"}}).text(),
              "您还没有关注该会员");
    EXPECT_EQ(column(list("member_attention_list", "21"), "friend_tomid"), (std::vector<std::string>{"15", "16"}));
}

TEST_F(SandboxNewsTest, FindingMembersLeavesOneselfOutAndSaysWhomOneFollows) {
    const auto linmo = signIn("linmo");  // 15 follows 16, 17 and 22
    auto search = [&](const std::string& words) {
        return call("POST", "member_index", "member_list", {{"key", linmo}, {"key_words", words}});
    };
    EXPECT_EQ(column(search(""), "member_id"), (std::vector<std::string>{"16", "17", "21", "22"}));
    EXPECT_EQ(column(search(""), "is_friend"), (std::vector<std::string>{"1", "1", "0", "1"}));
    EXPECT_EQ(column(search("青"), "member_nick"), (std::vector<std::string>{"青衫"}));
    EXPECT_EQ(column(search("QING"), "member_id"), (std::vector<std::string>{"21"})) << "account names in any case";
    EXPECT_TRUE(column(search("林墨"), "member_id").empty());
    EXPECT_EQ(search(std::string(200, 'a')).text(), "搜索内容过长");
}

// One sample member comments on another's post, replies to their comment and
// follows them; the other sees it counted, reads it and answers it.
TEST_F(SandboxNewsTest, CommentsRepliesAndFollowsOfOneMemberAreTheNewsOfAnother) {
    const auto linmo = signIn("linmo");
    const auto xiaoman = signIn("xiaoman");  // 22 follows 16 only
    // The sample news: four comments on 101, two new followers (17 and 21).
    EXPECT_EQ(counts(linmo), (std::vector<std::string>{"4", "2", "0"}));
    ASSERT_EQ(follow(xiaoman, "15").text(), "关注成功");
    ASSERT_EQ(call("POST", "member_index", "member_friends_trace", {{"key", xiaoman}, {"curpage", "1"}}).state, 1);
    // 22 sees 15's posts only once following them.
    ASSERT_EQ(call("POST", "member_index", "trace_comment_add",
                   {{"key", xiaoman}, {"comment_originalid", "101"}, {"target_comment_id", "0"}, {"comment_content", "想收藏"}})
                  .text(),
              "评论成功");
    ASSERT_EQ(call("POST", "member_index", "trace_comment_add",
                   {{"key", xiaoman}, {"comment_originalid", "101"}, {"target_comment_id", "502"}, {"comment_content", "同感"}})
                  .text(),
              "回复成功");
    EXPECT_EQ(counts(linmo), (std::vector<std::string>{"5", "3", "1"}));

    const auto comments = call("POST", "member_index", "member_new_comments", {{"key", linmo}});
    EXPECT_EQ(column(comments, "comment_content").front(), "想收藏") << "newest first";
    EXPECT_EQ(comments.datas[0]["new_comments_member_info"]["member_nick"], "小满");
    EXPECT_EQ(comments.datas[0]["trace_info"]["trace_id"], "101");
    EXPECT_EQ(comments.datas[0]["trace_info"]["trace_images_360"].size(), 1u);
    // Posts carry no titles of their own: a notice names the post by its text.
    for (const auto& row : comments.datas) {
        EXPECT_EQ(row["trace_info"]["trace_title"], "新作《江南春雨》完成，宣纸设色，画了整整一个月。");
    }
    EXPECT_EQ(column(comments, "comment_is_read"), (std::vector<std::string>{"0", "0", "0", "0", "0"}));
    // A row is one comment: its post brings none of the post's other comments along.
    for (const auto& row : comments.datas) EXPECT_TRUE(row["trace_info"]["trace_comments"].empty());
    const auto replies = call("POST", "member_index", "member_new_responds", {{"key", linmo}});
    EXPECT_EQ(column(replies, "comment_content"), (std::vector<std::string>{"同感"}));
    // A reply's post brings the comment it answers.
    ASSERT_EQ(replies.datas[0]["trace_info"]["trace_comments"].size(), 1u);
    EXPECT_EQ(replies.datas[0]["trace_info"]["trace_comments"][0]["comment_id"], "502");
    EXPECT_EQ(replies.datas[0]["trace_info"]["trace_title"], "新作《江南春雨》完成，宣纸设色，画了整整一个月。");
    // Read lists are no longer new, and stay listed as read.
    EXPECT_EQ(counts(linmo), (std::vector<std::string>{"0", "3", "0"}));
    EXPECT_EQ(column(call("POST", "member_index", "member_new_comments", {{"key", linmo}}), "comment_is_read").front(), "1");
    // 若溪's news are her own: 青衫's comment on her post and 林墨's reply to her comment.
    EXPECT_EQ(counts(signIn("zhouruoxi")), (std::vector<std::string>{"1", "0", "1"}));

    auto followers = call("POST", "member_index", "member_new_attentions", {{"key", linmo}});
    EXPECT_EQ(column(followers, "friend_frommid"), (std::vector<std::string>{"22", "21", "17"}));
    EXPECT_EQ(column(followers, "friend_followstate"), (std::vector<std::string>{"2", "1", "2"}));
    EXPECT_EQ(column(followers, "member_nick").front(), "小满");
    // Following 21 back answers them; ignoring 17 by the relation's number too.
    EXPECT_EQ(follow(linmo, "21").text(), "关注成功");
    const std::string seventeen = followers.datas[2].value("friend_id", std::string());
    const std::string twentyTwo = followers.datas[0].value("friend_id", std::string());
    EXPECT_EQ(call("POST", "member_index", "member_new_attention_ignore", {{"key", xiaoman}, {"friend_id", seventeen}}).text(),
              "该关注不存在")
        << "only the followed member ignores";
    EXPECT_EQ(call("POST", "member_index", "member_new_attention_ignore", {{"key", linmo}, {"friend_id", seventeen}}).text(),
              "已忽略");
    EXPECT_EQ(column(call("POST", "member_index", "member_new_attentions", {{"key", linmo}}), "friend_id"),
              (std::vector<std::string>{twentyTwo}));
    EXPECT_EQ(column(list("member_attention_list", "17"), "friend_tomid"), (std::vector<std::string>{"15"}))
        << "an ignored follower still follows";
    // 21 now hears of 15 following them.
    EXPECT_EQ(counts(signIn("qingshan"))[1], "1");
}

}  // namespace
}  // namespace kovi::testing
