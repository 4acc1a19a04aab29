/*
 * Checks how raw server replies become member records. The request tests can a reply on the fake
 * server, start an operation and run the loop until a callback has filled a local, which is then
 * inspected. Those locals are captured by reference, so the wait has to end before they go out of
 * scope. One test sends nothing and looks at the defaults of a fresh record instead. Where success
 * is expected, the failure callback records a test failure with the error's message.
 */
#include "app/model/MemberModel.hpp"

#include <gtest/gtest.h>

#include "app/model/GoodsModel.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"

namespace {

using kovi::testing::Reply;

class MemberModelTest : public kovi::testing::QivTest {
protected:
    // The member of the fixture reply, through the one road of every operation.
    MemberModelPtr fetchMember() {
        server.on("member_index", "member_info", Reply::fixture("app/member_info.json"));
        MemberModelPtr member;
        QivOperation::POST(
            "member_index", "member_info", {{"key", "k"}}, [] {},
            QivOperation::recordOf<MemberModel>([&](const MemberModelPtr& m) { member = m; }),
            [](const base::Error& e) { ADD_FAILURE() << e.message(); });
        // EXPECT rather than ASSERT, since ASSERT_TRUE returns void and would not compile in a
        // function that returns a value. After a timeout the caller receives null, so it must test
        // the pointer before reading any field.
        EXPECT_TRUE(runUntil([&] { return member != nullptr; }));
        return member;
    }
};

TEST_F(MemberModelTest, FillsFromAServerReplyWithItsLooseTypes) {
    auto m = fetchMember();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->member_id, 15);
    EXPECT_EQ(m->member_sex, 1);
    EXPECT_EQ(m->member_nick, "林墨");  // markup stripped before decoding
    EXPECT_EQ(m->available_predeposit, Money::fromFen(102450));
    EXPECT_EQ(m->member_ava_dorlo, 300);
    EXPECT_EQ(m->member_cityid, 0);
    EXPECT_FALSE(m->is_vip);
    EXPECT_TRUE(m->checked);
    EXPECT_EQ(m->member_email, "");
    ASSERT_TRUE(m->art);
    EXPECT_FALSE(m->video);
    EXPECT_FALSE(m->clothes);
    ASSERT_TRUE(m->trace_comments_member_info);
    EXPECT_EQ(m->trace_comments_member_info->member_nick, "阿青");
    EXPECT_TRUE(m->trace_comments_member_info->art);
    EXPECT_EQ(m->trace_comments_childs.size(), 2u);
    EXPECT_TRUE(m->trace.empty());
}

TEST_F(MemberModelTest, NewMemberShowsWithoutTestsForAbsence) {
    auto m = makeRecord<MemberModel>();
    EXPECT_EQ(m->member_id, 0);
    EXPECT_EQ(m->member_nick, "");
    EXPECT_EQ(m->HX_userName, "");
    EXPECT_TRUE(m->trace_comments_childs.empty());
    EXPECT_FALSE(m->art);
    // All 83 fields are declared; absent records and the unchosen sex are left out.
    EXPECT_EQ(MemberModel::classFieldTable().fields().size(), 83u);
    // 83 declared less 8 skipped leaves 75 parameters. A new field that a fresh record sends
    // raises only the 83, here and above; one that a fresh record leaves out raises the 8 as well.
    EXPECT_EQ(m->genPostPara().size(), 83u - 8u);
}

TEST_F(MemberModelTest, ListAndRecordResultsReadOddDatasSafely) {
    struct Case {
        std::string datas;
        // Elements expected to survive. Entries that are not objects are dropped one by one, so
        // the second row keeps 1 of 5, and a datas that is no list at all gives an empty list
        // instead of a failure.
        std::size_t count;
    } cases[] = {
        {R"([{"member_id":1},{"member_id":2}])", 2},
        {R"([{"member_id":1},"x",3,null,[]])", 1},
        {R"([])", 0},
        {R"({"member_id":1})", 0},
        {R"("text")", 0},
    };
    for (const auto& c : cases) {
        server.on("goods", "gethxavatar", R"({"state":1,"datas":)" + c.datas + "}");
        // Optional, so that a delivered list of 0 elements differs from a callback that has not
        // run yet. It is declared inside the loop to start empty for each row.
        std::optional<std::size_t> count;
        QivOperation::GET(
            "goods", "gethxavatar", {{"HX_userName", "kovi_1"}}, [] {},
            QivOperation::listOf<MemberModel>([&](const MemberModelList& list) { count = list.size(); }),
            [](const base::Error& e) { ADD_FAILURE() << e.message(); });
        ASSERT_TRUE(runUntil([&] { return count.has_value(); }));
        EXPECT_EQ(*count, c.count) << c.datas;
    }

    // A list where a record is expected still counts as success: the caller gets a record with
    // default values, not null and not an error.
    server.on("member_index", "member_info", R"({"state":1,"datas":["not","an","object"]})");
    MemberModelPtr member;
    QivOperation::POST(
        "member_index", "member_info", {}, [] {},
        QivOperation::recordOf<MemberModel>([&](const MemberModelPtr& m) { member = m; }),
        [](const base::Error& e) { ADD_FAILURE() << e.message(); });
    ASSERT_TRUE(runUntil([&] { return member != nullptr; }));
    EXPECT_EQ(member->member_id, 0);
    EXPECT_EQ(member->member_name, "");
}

TEST_F(MemberModelTest, UpdateCidPostsTheKeyAndClientIdAndPassesItsOwnText) {
    server.on("member_index", "update_cid", R"({"state":1,"datas":"server text"})");
    std::optional<std::string> text;
    MemberModel::update_cidWithKey(
        "k1", "device-token-1", [] {}, [&](const std::string& t) { text = t; },
        [](const base::Error& e) { ADD_FAILURE() << e.message(); });
    ASSERT_TRUE(runUntil([&] { return text.has_value(); }));
    // The reply's datas is replaced by a text of the operation's own on success, whereas a refusal
    // below hands the server's text through as the error message with code -1.
    EXPECT_NE(*text, "server text");
    auto req = server.lastRequest();
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.form, (net::FormFields{{"key", "k1"}, {"member_cid", "device-token-1"}}));

    server.on("member_index", "update_cid", R"({"state":0,"datas":"key无效"})");
    std::optional<base::Error> error;
    MemberModel::update_cidWithKey(
        "k1", "device-token-1", [] {}, [](const std::string&) { ADD_FAILURE(); },
        [&](const base::Error& e) { error = e; });
    ASSERT_TRUE(runUntil([&] { return error.has_value(); }));
    EXPECT_EQ(*error, (base::Error{"key无效", -1}));
}

}  // namespace
