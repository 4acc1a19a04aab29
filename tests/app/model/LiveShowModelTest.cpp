/*
 * Checks the live show operations against a scripted server. Most operations are table rows that
 * name the endpoint, the expected form fields, the canned reply, the call to make and a check of
 * what the caller receives. Separate tests cover what a row does not express: a replay update with
 * nobody signed in, the picture parts and progress of an upload, and how the room record is filled
 * from two different replies.
 */
#include <gtest/gtest.h>

#include "app/model/DataStore.hpp"
#include "app/model/LiveShowModel.hpp"
#include "tests/app/model/SocialTestSupport.hpp"

namespace {

using namespace kovi::testing;

class LiveShowModelTest : public OperationTableTest {
  protected:
    // The key here equals the one the calls pass explicitly. Only the replay update takes no key
    // argument and depends on this stored member.
    static void signIn() {
        DataStore::setCurMember(makeRecord<MemberModel>(
            base::Value::parse(R"({"member_id":15,"key":"sess-15","member_nick":"林墨"})")));
    }

    // The datas of a fixture reply.
    static base::Value datasOf(std::string_view fixture) {
        // Takes the payload out of the reply's envelope, so a record can be built from a fixture
        // without a request.
        return base::Value::parse(readFixture(fixture).value())["datas"];
    }
};

TEST_F(LiveShowModelTest, EachOperationSendsItsParametersAndHandsBackItsResult) {
    signIn();
    auto pictures = somePictures(1);
    const std::string host =
        "15 林墨 播放http://127.0.0.1/kovi/live_15_820.m3u8 群146852340012 直播820《现场写生：西湖》";
    // The hall reply lists the same host first, so its expected text extends the one above; list
    // items are joined with " | ".
    const std::string hall =
        host + " | 27 青山 播放http://127.0.0.1/kovi/live_27_821.m3u8 群146852340099 直播821《油画课》";
    runTable({
        {"starting a show reports a refusal's state as its code",
         "liveshow",
         "startshow",
         Form::Upload,
         {{"key", "sess-15"},
          {"member_id", "27,31"},
          {"trace_content", "现场写生：西湖"},
          {"group_id", "146852340012"}},
         Reply::fixture("app/liveshow_start.json"),
         true,
         [pictures](Outcome& o) {
             // The pictures are not among the expected fields of this row, which lists the text
             // fields only. The upload test below checks them.
             LiveShowModel::startshowWithkey("sess-15", "27,31", "现场写生：西湖", pictures, "146852340012",
                                             o.start(), o.recordOf<LiveShowModel>(), o.progress(), o.fail());
         },
         recordShows<LiveShowModel>(showLiveShow, "群146852340012 动态820 流有")},
        {"entering a room gives the host",
         "liveshow",
         "EnterRoom",
         Form::POST,
         {{"key", "sess-15"}, {"member_id", "15"}, {"trace_id", "820"}},
         Reply::fixture("app/liveshow_enter.json"),
         false,
         [](Outcome& o) {
             // Member and show ids are passed as numbers and arrive in the form as decimal text,
             // 15 as "15" and 820 as "820".
             LiveShowModel::enterRoomWithkey("sess-15", 15, 820, o.start(), o.recordOf<MemberModel>(),
                                             o.fail());
         },
         recordShows<MemberModel>(showMember, host)},
        {"the play hall",
         "liveshow",
         "LiveHall",
         Form::POST,
         {{"key", "sess-15"}, {"curpage", "1"}},
         Reply::fixture("app/liveshow_hall.json"),
         false,
         [](Outcome& o) {
             LiveShowModel::liveHallListWithkey("sess-15", 1, o.start(), o.listOf<MemberModel>(), o.fail());
         },
         listShows<MemberModel>(showMember, hall)},
        {"the push confirmation always answers 成功",
         "liveshow",
         "LiveStick",
         Form::POST,
         {{"key", "sess-15"}, {"trace_id", "820"}, {"stream_id", "z1.kovi.live_15_820"}},
         Reply::of(R"({"state":1,"datas":["anything"]})"),
         false,
         [](Outcome& o) {
             // The reply holds an array on purpose: whatever the server puts in datas, the caller
             // gets the fixed text.
             LiveShowModel::tenSecondsConfirmWithkey("sess-15", 820, "z1.kovi.live_15_820", o.start(),
                                                     o.texts(), o.fail());
         },
         textIs("成功")},
        {"stopping a show",
         "liveshow",
         "StopShow",
         Form::POST,
         {{"key", "sess-15"}, {"trace_id", "820"}, {"stream_id", "z1.kovi.live_15_820"}},
         Reply::of(R"({"state":1,"datas":"直播已结束"})"),
         false,
         [](Outcome& o) {
             // In contrast to the confirmation above, the server's own text is handed on here.
             LiveShowModel::stopShowWithkey("sess-15", 820, "z1.kovi.live_15_820", o.start(), o.texts(),
                                            o.fail());
         },
         textIs("直播已结束")},
        {"the replay update signs with the stored member's key",
         "friends_home_page",
         "update_live",
         Form::POST,
         {{"trace_id", "813"}, {"key", "sess-15"}},
         Reply::of(R"({"state":1,"datas":"ok"})"),
         false,
         [](Outcome& o) { LiveShowModel::update_liveWithtrace_id(813, o.start(), o.texts(), o.fail()); },
         textIs("ok")},
    });
    // These rows repeat two operations of the table, one with an empty reply and one with another
    // argument type.
    playOnce({
        {"an empty hall page ends the paging",
         "liveshow",
         "LiveHall",
         Form::POST,
         {{"key", "sess-15"}, {"curpage", "3"}},
         Reply::of(R"({"state":1,"datas":[]})"),
         false,
         [](Outcome& o) {
             // An empty page is a success with an empty list, not an error, which lets a caller
             // tell the end of the hall from a failed request.
             LiveShowModel::liveHallListWithkey("sess-15", 3, o.start(), o.listOf<MemberModel>(), o.fail());
         },
         listShows<MemberModel>(showMember, "[]")},
        {"a numeric stream id goes as its decimal text",
         "liveshow",
         "LiveStick",
         Form::POST,
         {{"key", "sess-15"}, {"trace_id", "820"}, {"stream_id", "42"}},
         Reply::of(R"({"state":1,"datas":"ok"})"),
         false,
         [](Outcome& o) {
             LiveShowModel::tenSecondsConfirmWithkey("sess-15", 820, 42, o.start(), o.texts(), o.fail());
         },
         textIs("成功")},
    });
}

// The key field is left out altogether instead of being sent empty, and the request still goes out
// and succeeds.
TEST_F(LiveShowModelTest, ReplayUpdateWithoutASignedInMemberSendsNoKey) {
    playOnce({"nobody signed in",
              "friends_home_page",
              "update_live",
              Form::POST,
              {{"trace_id", "813"}},
              Reply::of(R"({"state":1,"datas":"ok"})"),
              false,
              [](Outcome& o) { LiveShowModel::update_liveWithtrace_id(813, o.start(), o.texts(), o.fail()); },
              textIs("ok")});
}

TEST_F(LiveShowModelTest, StartingAShowUploadsItsCoversAsNumberedJpegParts) {
    server.on("liveshow", "startshow", Reply::fixture("app/liveshow_start.json"));
    // Zero pictures covers a show started without a cover; three covers the numbering of the
    // parts.
    for (int count : {0, 3}) {
        SCOPED_TRACE(count);
        // Makes sure the request looked at below belongs to this round and not to the previous
        // one.
        server.clearRequests();
        auto images = somePictures(count);
        ProgressLog progress;
        LiveShowModelPtr room;
        LiveShowModel::startshowWithkey(
            "sess-15", "", "今晚八点开播", images, "146852340012", [] {},
            [&](const LiveShowModelPtr& r) { room = r; }, progress.block(),
            [](const base::Error& e) { ADD_FAILURE() << e.message(); });
        // Only success sets the room. A failure is reported by the error block, and this wait then
        // ends the test.
        ASSERT_TRUE(runUntil([&] { return room != nullptr; }));
        auto req = server.lastRequest();
        // An empty member_id is still sent as a field, unlike the missing key of the replay
        // update.
        EXPECT_EQ(req.form, (net::FormFields{{"key", "sess-15"},
                                             {"member_id", ""},
                                             {"trace_content", "今晚八点开播"},
                                             {"group_id", "146852340012"}}));
        expectPictureParts(req, images);
        auto fractions = progress.fractions();
        ASSERT_FALSE(fractions.empty());
        // The last report must be the full 1.0 even when no picture is attached. The check before
        // it guards back() against an empty list.
        EXPECT_FLOAT_EQ(fractions.back(), 1.0f);
    }
}

TEST_F(LiveShowModelTest, RoomCarriesTheStreamDescriptionAndTheGiftAnswerBothMembers) {
    auto room = makeRecord<LiveShowModel>(datasOf("app/liveshow_start.json"));
    EXPECT_EQ(room->group_id, "146852340012");
    EXPECT_EQ(room->trace_id, 820);
    EXPECT_EQ(room->member_rtmp_url, "rtmp://127.0.0.1/kovi/live_15_820");
    EXPECT_EQ(room->member_live_url, "http://127.0.0.1/kovi/live_15_820.m3u8");
    // The push screen reads the stream id out of the description text.
    auto stream = base::Value::parse(room->streamJson);
    // streamJson is text that itself contains JSON, so it has to be parsed a second time before
    // the id can be read.
    EXPECT_EQ(stream["id"], "z1.kovi.live_15_820");
    EXPECT_EQ(stream["hosts"]["publish"]["rtmp"], "127.0.0.1");
    // A start reply names neither member, and both stay null, so code using them has to check
    // first.
    EXPECT_FALSE(room->member_info_give);
    EXPECT_FALSE(room->member_info_get);

    // The same model also takes the answer to a gift. There both members are filled while group_id
    // and streamJson stay empty, the reverse of a start reply.
    auto gift = makeRecord<LiveShowModel>(datasOf("app/liveshow_gift.json"));
    ASSERT_TRUE(gift->member_info_give);
    ASSERT_TRUE(gift->member_info_get);
    EXPECT_EQ(gift->member_info_give->member_nick, "阿青");
    EXPECT_EQ(gift->member_info_give->member_ava_dorlo, 80);
    EXPECT_EQ(gift->member_info_get->member_id, 15);
    EXPECT_EQ(gift->member_info_get->member_rec_dorlo, 1320);
    EXPECT_EQ(gift->group_id, "");
    EXPECT_EQ(gift->streamJson, "");
}

}  // namespace
