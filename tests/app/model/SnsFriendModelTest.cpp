/*
 * Plays the social operations against the test server: follows, unread counters, member search,
 * public pages and posts. The first test is one long table whose rows give a route, the form that
 * must arrive, a reply, the call and a check on the result; a smaller table covers empty and odd
 * replies. Two further tests go where the table is too coarse: one reads a follow record field by
 * field, the other inspects the picture parts and progress of uploads. Many calls take several
 * plain numbers, so the rows use different values to expose swapped arguments.
 */
#include <gtest/gtest.h>

#include "app/model/SnsFriendModel.hpp"
#include "tests/app/model/SocialTestSupport.hpp"

namespace {

using namespace kovi::testing;

class SnsFriendModelTest : public OperationTableTest {};

TEST_F(SnsFriendModelTest, EachOperationSendsItsParametersAndHandsBackItsResult) {
    // These checks are built once because several operations answer with the same kind of list. A
    // change to a fixture or to a show function therefore touches all rows that use it.
    const auto friends = listShows<SnsFriendModel>(
        showFriend, "301 linmo(15)→qingshan(27) 青山 关注1 状态2 | 302 linmo(15)→aqing(31) 阿青 关注0 状态1");
    const auto members = listShows<MemberModel>(showMember, "27 青山 作品《春山》卖家青山 | 31 阿青");
    // The second post has no pictures and no comments but does carry goods, so the line shows that
    // the missing lists read as 0 and that the goods are printed only where there are some.
    const auto posts = listShows<SnsTracelogModel>(
        showTrace, "812 类6 青山 图2 评1 | 813 类7 林墨 图0 评0 《101 春山 卖家青山》");
    const auto comments = listShows<SnsCommentModel>(
        showComment, "5002 这幅山的层次真好 回5001 来自阿青 | 5004 周末去看展 回0");
    const auto works = listShows<GoodsModel>(showGoods, "101 春山 卖家青山 | 102 秋水长天 卖家青山");
    // Five rows answer with this one reply: the follows and followers by key and by member, and
    // the new followers. What tells them apart is the route and the form.
    const Reply friendList = Reply::fixture("app/friend_attention_list.json");
    // The upload rows capture these by value, so each call block holds its own copy of the list of
    // pictures.
    auto pictures = somePictures(2);

    runTable({
        // Follows
        {"the signed-in member's follows",
         "member_index",
         "member_attention_list",
         Form::POST,
         {{"key", "k1"}},
         friendList,
         false,
         [](Outcome& o) {
             // The same operation name exists under two routes. This one identifies the member by
             // the key, the next one by member_id and without a key; mixing them up would ask for
             // the wrong person's list.
             SnsFriendModel::member_attention_listWithkey("k1", o.start(), o.listOf<SnsFriendModel>(),
                                                          o.fail());
         },
         friends},
        {"any member's follows",
         "friends_home_page",
         "member_attention_list",
         Form::POST,
         {{"member_id", "15"}},
         friendList,
         false,
         [](Outcome& o) {
             // Needs no key. The two follow lists of friends_home_page are sent as POST, while the
             // other operations of that route in this table use GET.
             SnsFriendModel::member_attention_listWithMemberId(15, o.start(), o.listOf<SnsFriendModel>(),
                                                               o.fail());
         },
         friends},
        {"any member's followers",
         "friends_home_page",
         "attention_me_list",
         Form::POST,
         {{"member_id", "27"}},
         friendList,
         false,
         [](Outcome& o) {
             // Uses member 27 where the row before uses 15, so a value carried over by mistake
             // would show in the form.
             SnsFriendModel::attention_me_listWithMemberId(27, o.start(), o.listOf<SnsFriendModel>(),
                                                           o.fail());
         },
         friends},
        {"the signed-in member's followers",
         "member_index",
         "attention_me_list",
         Form::POST,
         {{"key", "k1"}},
         friendList,
         false,
         [](Outcome& o) {
             SnsFriendModel::attention_me_listWithkey("k1", o.start(), o.listOf<SnsFriendModel>(), o.fail());
         },
         friends},
        {"the friends list hands on its datas as they came",
         "member_index",
         "member_friends_list",
         Form::POST,
         {{"key", "k1"}},
         Reply::of(R"({"state":1,"datas":[{"member_id":27}]})"),
         false,
         [](Outcome& o) {
             // This operation hands back the raw datas, not records, so the block dumps them to
             // text to fit the Outcome. The text block is held inside the lambda because the
             // lambda runs only when the reply arrives.
             SnsFriendModel::member_friends_listWithkey(
                 "k1", o.start(), [text = o.texts()](const base::Value& datas) { text(datas.dump()); },
                 o.fail());
         },
         textIs(R"([{"member_id":27}])")},
        {"follow",
         "member_index",
         "member_friend_add",
         Form::POST,
         {{"key", "k1"}, {"friend_tomid", "27"}},
         Reply::of(R"({"state":1,"datas":"关注成功"})"),
         false,
         [](Outcome& o) {
             // friend_tomid is the id of the member to follow, not the id of a follow record;
             // unfollowing takes the same kind of id.
             SnsFriendModel::member_friend_addWithkey("k1", 27, o.start(), o.texts(), o.fail());
         },
         textIs("关注成功")},
        {"unfollow",
         "member_index",
         "member_friend_del",
         Form::POST,
         {{"key", "k1"}, {"friend_tomid", "27"}},
         Reply::of(R"({"state":1,"datas":"已取消关注"})"),
         false,
         [](Outcome& o) {
             SnsFriendModel::member_friend_delWithkey("k1", 27, o.start(), o.texts(), o.fail());
         },
         textIs("已取消关注")},
        // New messages
        {"the counters; one the server left out reads 0",
         "member_index",
         "member_new_messages",
         Form::POST,
         {{"key", "k1"}},
         Reply::fixture("app/friend_new_messages.json"),
         false,
         [](Outcome& o) {
             // The counters are read into a SnsFriendModel, the class also used for follow
             // records. The expected line has 关0 for the counter that the reply does not hold, so
             // a missing number must not fail the read.
             SnsFriendModel::member_new_messagesWithkey("k1", o.start(), o.recordOf<SnsFriendModel>(),
                                                        o.fail());
         },
         recordShows<SnsFriendModel>(showCounters, "评3 关0 回1")},
        {"new followers",
         "member_index",
         "member_new_attentions",
         Form::POST,
         {{"key", "k1"}},
         friendList,
         false,
         [](Outcome& o) {
             SnsFriendModel::member_new_attentionsWithkey("k1", o.start(), o.listOf<SnsFriendModel>(),
                                                          o.fail());
         },
         friends},
        {"new comments",
         "member_index",
         "member_new_comments",
         Form::POST,
         {{"key", "k1"}},
         Reply::fixture("app/comment_list.json"),
         false,
         [](Outcome& o) {
             // Comments come back as SnsCommentModel although the operation belongs to
             // SnsFriendModel. The first record shows its writer and the second does not, as its
             // writer is absent.
             SnsFriendModel::member_new_commentsWithkey("k1", o.start(), o.listOf<SnsCommentModel>(),
                                                        o.fail());
         },
         comments},
        {"new replies",
         "member_index",
         "member_new_responds",
         Form::POST,
         {{"key", "k1"}},
         Reply::fixture("app/comment_list.json"),
         false,
         [](Outcome& o) {
             SnsFriendModel::member_new_respondsWithkey("k1", o.start(), o.listOf<SnsCommentModel>(),
                                                        o.fail());
         },
         comments},
        {"ignore a new follower",
         "member_index",
         "member_new_attention_ignore",
         Form::POST,
         {{"key", "k1"}, {"friend_id", "302"}},
         Reply::of(R"({"state":1,"datas":"已忽略"})"),
         false,
         [](Outcome& o) {
             // Takes the id of the follow record: 302 is the friend_id of the record pointing to
             // member 31. Passing the member id instead would compile just as well.
             SnsFriendModel::member_new_attention_ignoreWithkey("k1", 302, o.start(), o.texts(), o.fail());
         },
         textIs("已忽略")},
        // Search and verification: typed words arrive exactly as typed
        {"find members",
         "member_index",
         "member_list",
         Form::POST,
         {{"key", "k1"}, {"key_words", "青山 a&b=c+d"}},
         Reply::fixture("app/friend_member_list.json"),
         false,
         [](Outcome& o) {
             // The typed words hold a blank, "&", "=" and "+", which all have a meaning in an
             // encoded form. Without proper escaping the words would be cut at "&" or the "+"
             // would arrive as a blank.
             SnsFriendModel::member_listWithkey("k1", "青山 a&b=c+d", o.start(), o.listOf<MemberModel>(),
                                                o.fail());
         },
         members},
        {"search friends",
         "member_index",
         "search_friends",
         Form::POST,
         {{"key", "k1"}, {"key_words", "#阿青%"}},
         Reply::fixture("app/friend_member_list.json"),
         false,
         [](Outcome& o) {
             // "#" and "%" are the other two characters that break unescaped text; a bare "%"
             // could be taken for the start of an escape.
             SnsFriendModel::search_friendsWithkey("k1", "#阿青%", o.start(), o.listOf<MemberModel>(),
                                                   o.fail());
         },
         members},
        {"the verification certificate refuses with -1, unlike the other uploads",
         "member_index",
         "member_vip_certificate",
         Form::Upload,
         {{"key", "k1"}, {"member_mobile", "13800000000"}, {"member_identity_card", "330102199001011234"}},
         Reply::of(R"({"state":1,"datas":"认证资料已提交，请等待审核"})"),
         false,
         [pictures](Outcome& o) {
             // The progress block stands before the text block here, while
             // member_traces_addWithkey takes them the other way round. The pictures are not part
             // of the form fields and are checked in the upload test.
             SnsFriendModel::member_vip_certificateWithkey("k1", "13800000000", "330102199001011234",
                                                           pictures, o.start(), o.progress(), o.texts(),
                                                           o.fail());
         },
         textIs("认证资料已提交，请等待审核")},
        // A member's public page
        {"home page",
         "friends_home_page",
         "friends_home",
         Form::GET,
         {{"member_id", "27"}, {"mine_id", "15"}},
         Reply::fixture("app/friend_home.json"),
         false,
         [](Outcome& o) {
             // The first id is the member whose page is shown, the second the one who looks: 27
             // and 15 must arrive as member_id and mine_id. The printed line is longer than in the
             // member lists because the show function adds the parts this reply holds.
             SnsFriendModel::friends_homeWithmember_id(27, 15, o.start(), o.recordOf<MemberModel>(),
                                                       o.fail());
         },
         recordShows<MemberModel>(
             showMember, "27 青山 作品《春山》卖家青山 原作《手绘真丝围巾》 展览江南山水油画展 动态1")},
        {"a member's posts",
         "friends_home_page",
         "friends_traces",
         Form::GET,
         {{"member_id", "27"}, {"curpage", "1"}},
         Reply::fixture("app/trace_list.json"),
         false,
         [](Outcome& o) {
             // Here the page follows the member, unlike in the next row, where it comes first.
             SnsFriendModel::friends_tracesWithmember_id(27, 1, o.start(), o.listOf<SnsTracelogModel>(),
                                                         o.fail());
         },
         posts},
        {"a post's comments, parameters in the server's order",
         "friends_home_page",
         "friends_trace_comments",
         Form::GET,
         {{"comment_originalid", "812"}, {"member_id", "27"}, {"curpage", "2"}},
         Reply::fixture("app/comment_list.json"),
         false,
         [](Outcome& o) {
             // The arguments run page, post, member, while the form is expected as post, member,
             // page: 2, 812 and 27 become curpage, comment_originalid and member_id. Three numbers
             // in a row make this an easy call to get wrong.
             SnsFriendModel::friends_trace_commentsWithcurpage(2, 812, 27, o.start(),
                                                               o.listOf<SnsCommentModel>(), o.fail());
         },
         comments},
        {"videos, the start callback between member and page",
         "friends_home_page",
         "friends_videos",
         Form::GET,
         {{"member_id", "27"}, {"curpage", "3"}},
         Reply::fixture("app/friend_works.json"),
         false,
         [](Outcome& o) {
             // The page comes after the start block, so the order differs from the paintings and
             // originals calls, which take it before.
             SnsFriendModel::friends_videosWithmember_id(27, o.start(), 3, o.listOf<GoodsModel>(), o.fail());
         },
         works},
        {"paintings",
         "friends_home_page",
         "friends_paintings",
         Form::GET,
         {{"member_id", "27"}, {"type", "2"}, {"curpage", "1"}},
         Reply::fixture("app/friend_works.json"),
         false,
         [](Outcome& o) {
             // Type and page are neighbours: 2 must arrive as type and 1 as curpage.
             SnsFriendModel::friends_paintingsWithmember_id(27, 2, 1, o.start(), o.listOf<GoodsModel>(),
                                                            o.fail());
         },
         works},
        {"originals",
         "friends_home_page",
         "friends_clothes",
         Form::GET,
         {{"member_id", "27"}, {"type", "0"}, {"curpage", "1"}},
         Reply::fixture("app/friend_works.json"),
         false,
         [](Outcome& o) {
             // A type of 0 is still sent as "0"; it may not be treated as absent.
             SnsFriendModel::friends_clothesWithmember_id(27, 0, 1, o.start(), o.listOf<GoodsModel>(),
                                                          o.fail());
         },
         works},
        {"exhibitions",
         "friends_home_page",
         "friends_exhibitions",
         Form::GET,
         {{"member_id", "27"}, {"type", "2"}},
         Reply::fixture("app/friend_exhibitions.json"),
         false,
         [](Outcome& o) {
             // Takes a type but no page. The records come back as ActivityModel, so the
             // exhibitions on a public page are read into the same class as other activities.
             SnsFriendModel::friends_exhibitionsWithmember_id(27, 2, o.start(), o.listOf<ActivityModel>(),
                                                              o.fail());
         },
         listShows<ActivityModel>(showActivity, "9 江南山水油画展 | 11 青年艺术家联展")},
        // Art circle
        {"own posts",
         "member_index",
         "member_traces",
         Form::POST,
         {{"key", "k1"}, {"curpage", "1"}, {"member_id", "15"}},
         Reply::fixture("app/trace_list.json"),
         false,
         [](Outcome& o) {
             // The page stands before the member, the reverse of the public page's call for posts:
             // 1 becomes curpage and 15 member_id.
             SnsFriendModel::member_tracesWithkey("k1", 1, 15, o.start(), o.listOf<SnsTracelogModel>(),
                                                  o.fail());
         },
         posts},
        {"the feed",
         "member_index",
         "member_friends_trace",
         Form::POST,
         {{"key", "k1"}, {"curpage", "4"}, {"member_id", "15"}},
         Reply::fixture("app/trace_list.json"),
         false,
         [](Outcome& o) {
             // Takes the same arguments and gives the same records as the call for own posts, so
             // only the route's second name and the page set the two rows apart.
             SnsFriendModel::member_friends_traceWithkey("k1", 4, 15, o.start(), o.listOf<SnsTracelogModel>(),
                                                         o.fail());
         },
         posts},
        {"publishing reports a refusal's state as its code",
         "member_index",
         "member_traces_add",
         Form::Upload,
         {{"key", "k1"}, {"member_id", "27,31"}, {"trace_content", "西湖边写生，雨后初晴。"}},
         Reply::of(R"({"state":1,"datas":"发布成功"})"),
         true,
         [pictures](Outcome& o) {
             // The ids of the members to remind travel as one text, "27,31", in a single member_id
             // field. This is the one row of the table whose flag is true, which goes with its
             // name: a refusal's state becomes the error code.
             SnsFriendModel::member_traces_addWithkey("k1", "27,31", "西湖边写生，雨后初晴。", pictures,
                                                      o.start(), o.texts(), o.progress(), o.fail());
         },
         textIs("发布成功")},
        {"delete a post",
         "member_index",
         "member_traces_del",
         Form::POST,
         {{"key", "k1"}, {"trace_id", "812"}},
         Reply::of(R"({"state":1,"datas":"删除成功"})"),
         false,
         [](Outcome& o) {
             // Deleting and forwarding send the same form, so the operation name alone decides
             // whether post 812 is removed or passed on.
             SnsFriendModel::member_traces_delWithkey("k1", 812, o.start(), o.texts(), o.fail());
         },
         textIs("删除成功")},
        {"forward a post",
         "member_index",
         "member_trace_forward",
         Form::POST,
         {{"key", "k1"}, {"trace_id", "812"}},
         Reply::of(R"({"state":1,"datas":"转发成功"})"),
         false,
         [](Outcome& o) {
             SnsFriendModel::member_trace_forwardWithkey("k1", 812, o.start(), o.texts(), o.fail());
         },
         textIs("转发成功")},
    });
}

// Replies that hold no usable records must still count as success when their state is 1, so a
// screen gets an empty list or zeros and not an error.
TEST_F(SnsFriendModelTest, PagesPastTheEndAndOddDatasGiveEmptyListsAndDefaults) {
    const Reply empty = Reply::of(R"({"state":1,"datas":[]})");
    playOnce({
        {"a feed page past the end",
         "member_index",
         "member_friends_trace",
         Form::POST,
         {{"key", "k1"}, {"curpage", "9"}, {"member_id", "15"}},
         empty,
         false,
         [](Outcome& o) {
             // Page 9 has to arrive in the form even though nothing comes back; the empty list is
             // the sign that the end was passed.
             SnsFriendModel::member_friends_traceWithkey("k1", 9, 15, o.start(), o.listOf<SnsTracelogModel>(),
                                                         o.fail());
         },
         listShows<SnsTracelogModel>(showTrace, "[]")},
        {"a works page past the end",
         "friends_home_page",
         "friends_videos",
         Form::GET,
         {{"member_id", "27"}, {"curpage", "9"}},
         empty,
         false,
         [](Outcome& o) {
             SnsFriendModel::friends_videosWithmember_id(27, o.start(), 9, o.listOf<GoodsModel>(), o.fail());
         },
         listShows<GoodsModel>(showGoods, "[]")},
        {"a list answered with a text",
         "member_index",
         "member_attention_list",
         Form::POST,
         {{"key", "k1"}},
         Reply::of(R"({"state":1,"datas":"暂无关注"})"),
         false,
         [](Outcome& o) {
             // datas is a text where a list is expected. The list block is called with an empty
             // list, and the text is not taken for a record.
             SnsFriendModel::member_attention_listWithkey("k1", o.start(), o.listOf<SnsFriendModel>(),
                                                          o.fail());
         },
         listShows<SnsFriendModel>(showFriend, "[]")},
        {"counters answered with a text: no badge",
         "member_index",
         "member_new_messages",
         Form::POST,
         {{"key", "k1"}},
         Reply::of(R"({"state":1,"datas":"无"})"),
         false,
         [](Outcome& o) {
             // The record block still gets a record, with its counters at 0, so the caller need
             // not handle a missing one.
             SnsFriendModel::member_new_messagesWithkey("k1", o.start(), o.recordOf<SnsFriendModel>(),
                                                        o.fail());
         },
         recordShows<SnsFriendModel>(showCounters, "评0 关0 回0")},
        {"an empty search still sends its field",
         "member_index",
         "member_list",
         Form::POST,
         {{"key", "k1"}, {"key_words", ""}},
         empty,
         false,
         [](Outcome& o) {
             // An empty search text is sent as an empty key_words field. Dropping the field would
             // make the request differ from what the server is given for other searches.
             SnsFriendModel::member_listWithkey("k1", "", o.start(), o.listOf<MemberModel>(), o.fail());
         },
         listShows<MemberModel>(showMember, "[]")},
    });
}

// The table prints only part of a follow record, so this test compares the fields one by one. The
// two records of the fixture bring the same fields in different JSON types.
TEST_F(SnsFriendModelTest, FollowRecordsReadEveryFieldWhateverItsJsonType) {
    server.on("member_index", "member_attention_list", Reply::fixture("app/friend_attention_list.json"));
    // An optional keeps "no reply yet" apart from "replied with an empty list"; the wait ends in
    // both cases of a reply, and the size is checked afterwards.
    std::optional<SnsFriendModelList> list;
    SnsFriendModel::member_attention_listWithkey(
        "k1", [] {}, [&](const SnsFriendModelList& l) { list = l; },
        [](const base::Error& e) { ADD_FAILURE() << e.message(); });
    ASSERT_TRUE(runUntil([&] { return list.has_value(); }));
    // Fatal, because both records are reached by index below.
    ASSERT_EQ(list->size(), 2u);

    const auto& a = *(*list)[0];  // numbers sent as texts
    EXPECT_EQ(a.friend_id, 301);
    EXPECT_EQ(a.friend_frommid, 15);
    EXPECT_EQ(a.friend_frommname, "linmo");
    EXPECT_EQ(a.friend_frommavatar, "http://127.0.0.1/data/upload/avatar/avatar_15.jpg");
    EXPECT_EQ(a.friend_tomid, 27);
    EXPECT_EQ(a.friend_tomname, "qingshan");
    EXPECT_EQ(a.friend_tomavatar, "http://127.0.0.1/data/upload/avatar/avatar_27.jpg");
    // Held as a number: the text "1467350400" of the first record and the plain number of the
    // second must both end up as integers.
    EXPECT_EQ(a.friend_addtime, 1467350400);
    // Two separate fields describe the relation. In the first record friend_followstate is 2 and
    // is_friend 1, so neither may be filled from the other.
    EXPECT_EQ(a.friend_followstate, 2);
    EXPECT_EQ(a.member_avatar, "http://127.0.0.1/data/upload/avatar/avatar_27.jpg");
    EXPECT_EQ(a.member_nick, "青山");
    EXPECT_EQ(a.member_sex, 0);
    EXPECT_EQ(a.member_cityname, "苏州");
    EXPECT_EQ(a.member_career, "油画家");
    EXPECT_EQ(a.is_friend, 1);
    EXPECT_FALSE(a.checked);

    const auto& b = *(*list)[1];  // numbers as numbers, a null and a texted zero
    EXPECT_EQ(b.friend_id, 302);
    EXPECT_EQ(b.friend_addtime, 1467436800);
    EXPECT_EQ(b.member_sex, 1);
    EXPECT_EQ(b.member_career, "");
    EXPECT_EQ(b.is_friend, 0);
    // Follow records have counter fields too, since the class serves both purposes; in a follow
    // list this one reads 0.
    EXPECT_EQ(b.new_comments_num, 0);
}

// Runs both upload operations with several, one or no pictures and checks what the table cannot:
// the parts that carry the pictures and the progress reported on the way.
TEST_F(SnsFriendModelTest, UploadsSendTheirPicturesAsNumberedJpegPartsWithProgress) {
    struct Case {
        const char* what;
        std::string op;
        int pictures;
        // One signature for both operations. They take the progress and text blocks in a different
        // order, so each case places them itself inside its lambda.
        std::function<void(const std::vector<std::shared_ptr<gfx::Image>>&, ProgressLog&, Outcome&)> call;
        net::FormFields fields;
    } cases[] = {
        {"certificate with two photos",
         "member_vip_certificate",
         2,
         [](const auto& images, ProgressLog& p, Outcome& o) {
             SnsFriendModel::member_vip_certificateWithkey("k1", "13800000000", "330102199001011234", images,
                                                           o.start(), p.block(), o.texts(), o.fail());
         },
         {{"key", "k1"}, {"member_mobile", "13800000000"}, {"member_identity_card", "330102199001011234"}}},
        {"certificate without photos",
         "member_vip_certificate",
         0,
         [](const auto& images, ProgressLog& p, Outcome& o) {
             // With no pictures the request must still carry the three fields, and progress must
             // still be reported to the end.
             SnsFriendModel::member_vip_certificateWithkey("k1", "13800000000", "330102199001011234", images,
                                                           o.start(), p.block(), o.texts(), o.fail());
         },
         {{"key", "k1"}, {"member_mobile", "13800000000"}, {"member_identity_card", "330102199001011234"}}},
        {"post with three images",
         "member_traces_add",
         3,
         [](const auto& images, ProgressLog& p, Outcome& o) {
             // An empty text for the members to remind is sent as an empty member_id. The last
             // case passes nullopt, and there the field is missing from the form.
             SnsFriendModel::member_traces_addWithkey("k1", "", "三张新作", images, o.start(), o.texts(),
                                                      p.block(), o.fail());
         },
         {{"key", "k1"}, {"member_id", ""}, {"trace_content", "三张新作"}}},
        {"post without images",
         "member_traces_add",
         0,
         [](const auto& images, ProgressLog& p, Outcome& o) {
             SnsFriendModel::member_traces_addWithkey("k1", "27", "只有文字", images, o.start(), o.texts(),
                                                      p.block(), o.fail());
         },
         {{"key", "k1"}, {"member_id", "27"}, {"trace_content", "只有文字"}}},
        {"post reminding nobody, never chosen",
         "member_traces_add",
         1,
         [](const auto& images, ProgressLog& p, Outcome& o) {
             // nullopt stands for a choice that was not made, so member_id is left out. The
             // comparison of the whole form below would fail if it were sent empty.
             SnsFriendModel::member_traces_addWithkey("k1", std::nullopt, "一张", images, o.start(), o.texts(),
                                                      p.block(), o.fail());
         },
         {{"key", "k1"}, {"trace_content", "一张"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what earlier cases sent, so lastRequest() can only return the request of this
        // case.
        server.clearRequests();
        server.on("member_index", c.op, R"({"state":1,"datas":"ok"})");
        auto images = somePictures(c.pictures);
        ProgressLog progress;
        // The callbacks fill progress and outcome, which live for one pass of the loop, so the
        // wait below has to finish before the pass ends.
        Outcome outcome;
        c.call(images, progress, outcome);
        ASSERT_TRUE(runUntil([&] { return outcome.finishes > 0; }));
        // The text is optional, so a call that finished without handing back a text does not equal
        // "ok" and fails here.
        EXPECT_EQ(outcome.text, std::optional<std::string>("ok"));
        auto req = server.lastRequest();
        // Compares the complete form, so an extra field is caught as well as a missing one; the
        // pictures are checked apart from it.
        EXPECT_EQ(req.form, c.fields);
        // Gets the same images that were passed to the call, so the number of parts is checked
        // against the case, including 0.
        expectPictureParts(req, images);
        auto fractions = progress.fractions();
        // Has to be fatal because back() on an empty list is undefined.
        ASSERT_FALSE(fractions.empty());
        // Only the last fraction is fixed, as the number of steps on the way may vary; the upload
        // must end at 1, also when it has no pictures.
        EXPECT_FLOAT_EQ(fractions.back(), 1.0f);
    }
}

}  // namespace
