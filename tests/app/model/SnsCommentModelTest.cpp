/*
 * Checks how a comment is sent and how new comments are read back. Sending takes no key from the
 * caller: the key comes from the member held in DataStore, so the test signs a member in, plays
 * its rows, then signs out and plays once more. Reading goes through fetchNewComments(), which
 * loads one fixture through SnsFriendModel and hands the records to two tests. These look at the
 * writer, the nested members and the post, and at the links between a comment and its thread.
 */
#include <gtest/gtest.h>

#include "app/model/DataStore.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "tests/app/model/SocialTestSupport.hpp"

namespace {

using namespace kovi::testing;

class SnsCommentModelTest : public OperationTableTest {
  protected:
    // Returns an empty list when no reply came, so a caller has to check the size before it
    // indexes. An optional is waited on rather than a filled list, so an empty reply would end the
    // wait as well.
    SnsCommentModelList fetchNewComments() {
        server.on("member_index", "member_new_comments", Reply::fixture("app/comment_list.json"));
        std::optional<SnsCommentModelList> list;
        SnsFriendModel::member_new_commentsWithkey(
            "k1", [] {}, [&](const SnsCommentModelList& l) { list = l; },
            [](const base::Error& e) { ADD_FAILURE() << e.message(); });
        EXPECT_TRUE(runUntil([&] { return list.has_value(); }));
        return list.value_or(SnsCommentModelList{});
    }
};

TEST_F(SnsCommentModelTest, CommentingSignsWithTheStoredKeyAndNamesTheTargetCorrectly) {
    // Has to come before the table: the calls below pass no key, and "sess-15" can only reach the
    // form from this stored member.
    DataStore::setCurMember(
        makeRecord<MemberModel>(base::Value::parse(R"({"member_id":15,"key":"sess-15"})")));
    runTable({
        {"a comment on the post",
         "member_index",
         "trace_comment_add",
         Form::POST,
         {{"key", "sess-15"},
          {"comment_originalid", "812"},
          {"target_comment_id", "0"},
          {"comment_content", "好看！"},
          {"member_id", "15"}},
         Reply::of(R"({"state":1,"datas":"评论成功"})"),
         false,
         [](Outcome& o) {
             // The arguments run member, post, comment answered, text. The 0 means that no comment
             // is answered, and it is sent as "0" rather than left out.
             SnsCommentModel::trace_comment_addWithmember_id(15, 812, 0, "好看！", o.start(), o.texts(),
                                                             o.fail());
         },
         textIs("评论成功")},
        {"a reply differs only in the comment it answers",
         "member_index",
         "trace_comment_add",
         Form::POST,
         {{"key", "sess-15"},
          {"comment_originalid", "812"},
          {"target_comment_id", "5001"},
          {"comment_content", "@阿青 谢谢 & 欢迎"},
          {"member_id", "15"}},
         Reply::of(R"({"state":1,"datas":"回复成功"})"),
         false,
         [](Outcome& o) {
             // Only the third argument makes this a reply: 5001 arrives as target_comment_id. The
             // form field is spelled "target" while the record field read back is
             // taget_comment_id, so the two names may not be made alike without checking the
             // server's side.
             SnsCommentModel::trace_comment_addWithmember_id(15, 812, 5001, "@阿青 谢谢 & 欢迎", o.start(),
                                                             o.texts(), o.fail());
         },
         textIs("回复成功")},
    });

    // Must follow the table, whose rows need the stored key.
    DataStore::removeCurMember();
    playOnce({"nobody signed in: no key at all",
              "member_index",
              "trace_comment_add",
              Form::POST,
              {{"comment_originalid", "812"},
               {"target_comment_id", "0"},
               {"comment_content", "路过"},
               {"member_id", "0"}},
              Reply::of(R"({"state":1,"datas":"评论成功"})"),
              false,
              [](Outcome& o) {
                  // Without a stored member the key field is missing from the form, not sent
                  // empty, whereas the member id 0 still goes out as "0".
                  SnsCommentModel::trace_comment_addWithmember_id(0, 812, 0, "路过", o.start(), o.texts(),
                                                                  o.fail());
              },
              textIs("评论成功")});
}

// fromModel is filled from a key of another name in the reply. The second record carries a key
// named like the field, and its pointer must stay null.
TEST_F(SnsCommentModelTest, NewCommentNamesItsWriterFromItsOwnKeyOnly) {
    auto list = fetchNewComments();
    ASSERT_EQ(list.size(), 2u);
    // The writer is a pointer and is null when the reply names none, so it is tested before its
    // fields are read.
    ASSERT_TRUE(list[0]->fromModel);
    EXPECT_EQ(list[0]->fromModel->member_nick, "阿青");
    EXPECT_EQ(list[0]->fromModel->member_sex, 1);
    // A key spelled like the field is not the writer.
    EXPECT_FALSE(list[1]->fromModel);
    EXPECT_EQ(list[1]->comment_addtime, "");
    EXPECT_EQ(list[1]->taget_comment_id, 0);
}

TEST_F(SnsCommentModelTest, ReplyCarriesItsMembersPostAndThreadBothWays) {
    auto list = fetchNewComments();
    ASSERT_FALSE(list.empty());
    const auto& c = *list[0];
    EXPECT_EQ(c.comment_id, 5002);
    EXPECT_EQ(c.comment_memberid, 31);
    EXPECT_EQ(c.comment_membername, "aqing");
    EXPECT_EQ(c.comment_originalid, 812);
    EXPECT_EQ(c.comment_originaltype, 1);
    EXPECT_EQ(c.comment_addtime, "1467527000");
    EXPECT_EQ(c.comment_ip, "127.0.0.1");
    // This comment answers 5001, which is also the id of comments_info further down: the parent is
    // reached once by number and once as a nested record.
    EXPECT_EQ(c.taget_comment_id, 5001);
    EXPECT_EQ(c.comment_is_read, 0);
    ASSERT_TRUE(c.trace_comments_member_info);
    EXPECT_EQ(c.trace_comments_member_info->member_nick, "阿青");
    // The member replied to has no nickname; the reply line falls back to the name.
    ASSERT_TRUE(c.target_comment_member_info);
    EXPECT_EQ(c.target_comment_member_info->member_nick, "");
    EXPECT_EQ(c.target_comment_member_info->member_name, "qingshan");
    ASSERT_EQ(c.trace_comments_childs.size(), 1u);
    // The child points back to 5002, the id of the comment that holds it. Together with
    // comments_info this gives the thread in both directions.
    EXPECT_EQ(c.trace_comments_childs[0]->taget_comment_id, 5002);
    ASSERT_TRUE(c.trace_comments_childs[0]->trace_comments_member_info);
    EXPECT_EQ(c.trace_comments_childs[0]->trace_comments_member_info->member_nick, "青山");
    // A comment holds its post, which holds goods: the tree runs as deep as the reply.
    ASSERT_TRUE(c.trace_info);
    EXPECT_EQ(c.trace_info->trace_title, "新作《春山》");
    ASSERT_TRUE(c.trace_info->goods_info);
    EXPECT_EQ(c.trace_info->goods_info->goods_name, "春山");
    ASSERT_TRUE(c.comments_info);
    EXPECT_EQ(c.comments_info->comment_id, 5001);
    EXPECT_FALSE(c.comments_member_info);
}

}  // namespace
