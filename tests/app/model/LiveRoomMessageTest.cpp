/*
 * Checks how room messages are written to and read back from a message's extension. The fixture
 * tests put a host and a viewer in one public group; the viewer sends, and both the returned
 * message and the host's copy must read alike. The plain tests skip the hub: they take a valid
 * gift or arrival extension, change single fields, wrap it in a message and pass it to the reader.
 * The remaining tests cover the member list built from senders and the format of combo hashes.
 */
#include "app/model/LiveRoomMessage.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/QivCore/BaseModel.hpp"
#include "app/model/GiftCatalogue.hpp"
#include "app/model/GiftModel.hpp"
#include "app/model/MemberModel.hpp"
#include "tests/services/im/ImTestSupport.hpp"

namespace {

using kovi::testing::Device;
using kovi::testing::HubTest;
using kovi::testing::Link;
using Kind = LiveRoomMessage::Kind;

// The avatar path is derived from the id, so id 15 ends in 15.png. The expected extension texts
// spell that out and must change together with this helper.
MemberModelPtr member(int id, const std::string& nick, const std::string& chatName) {
    auto m = makeRecord<MemberModel>();
    m->member_id = id;
    m->member_nick = nick;
    m->member_avatar = "http://127.0.0.1/a/" + std::to_string(id) + ".png";
    m->HX_userName = chatName;
    return m;
}

// The rose as the room chat sends it: the catalogue record with one giving written in.
GiftModelPtr sentRose(const std::string& chatName, int count) {
    // The rose is row 2 of the catalogue. Its price of 5 and gift_selected of 2 are written out in
    // the expected extension, so reordering the rows breaks the gift cases.
    auto gift = GiftCatalogue::record(GiftCatalogue::rows()[2], 2);
    gift->gift_lianfa = count;
    gift->play_rec_kovi = "1345";
    gift->member_avatar = "http://127.0.0.1/a/15.png";
    gift->member_nick = "林墨";
    gift->lianfa_hash = LiveRoomMessage::lianfaHash(15, 1433131200);
    gift->fangjian_state = "000";
    // This name has to match the sender of the message that carries the gift, since the reader
    // refuses a gift that names another giver.
    gift->HX_userName = chatName;
    return gift;
}

// Both devices belong to the hub fixture, and this class only keeps pointers to them. The viewer
// is the sending side and the host the receiving side throughout.
class LiveRoomMessageTest : public HubTest {
protected:
    void SetUp() override {
        host = &online(Link::InProcess, "host");
        viewer = &online(Link::InProcess, "viewer");
        bool done = false;
        host->client->groupManager().createGroup(
            "直播间", "", {}, "", im::ImGroupStyleSetting{im::ImGroupStyle::PublicOpenJoin, 2000},
            [&](const auto& g, const im::ImErrorOpt& e) {
                // A fatal assertion in a callback only leaves the callback. The flag then stays
                // false, and the wait below is what stops the setup.
                ASSERT_FALSE(e);
                // The id is stored before the flag is raised because the join that follows the
                // wait needs it.
                groupId = g->groupId;
                done = true;
            });
        ASSERT_TRUE(waitFor([&] { return done; }));
        // Without this reset the second wait would return at once on the result of the first,
        // before the viewer has joined.
        done = false;
        viewer->client->groupManager().joinPublicGroup(groupId, [&](const auto&, const im::ImErrorOpt& e) {
            // The flag is raised on an error too, so a refused join is recorded here as a failure
            // and does not have to run into the wait's limit.
            EXPECT_FALSE(e);
            done = true;
        });
        ASSERT_TRUE(waitFor([&] { return done; }));
        // The send functions take no client, so the shared one decides who speaks. From here on
        // every message of the test leaves as the viewer.
        im::ImClient::setShared(viewer->client);
    }
    void TearDown() override {
        // The shared client belongs to a device of this test, so it is let go before the base
        // fixture cleans up.
        im::ImClient::resetShared();
        HubTest::TearDown();
    }

    Device* host = nullptr;
    Device* viewer = nullptr;
    std::string groupId;
};

// Extensions are compared as dumped text, which pins key order and value types as well as content:
// member_id travels as the text "15", while gift_per_coin is the number 5.
TEST_F(LiveRoomMessageTest, EachKindLeavesWithItsBodyAndExactExtensionAndTheHostReadsIt) {
    auto me = member(15, "林墨", "viewer");
    struct Case {
        const char* name;
        // Sending is wrapped in a function so that each message leaves inside the loop, after the
        // host's count was taken, and not while the table is built.
        std::function<im::ImMessagePtr()> send;
        std::string body;
        std::string ext;
        Kind kind;
    };
    // The two arrivals differ only in their body text. Their extensions are identical with state
    // 222, so a reader cannot tell from the extension whether the host or a viewer came in.
    const std::vector<Case> cases = {
        {"host arrival", [&] { return LiveRoomMessage::sendArrival(groupId, *me, true); }, "我开直播啦~",
         R"({"member_avatar":"http://127.0.0.1/a/15.png","fangjian_state":"222","member_nick":"林墨","member_id":"15","HX_userName":"viewer"})",
         Kind::Arrival},
        {"viewer arrival", [&] { return LiveRoomMessage::sendArrival(groupId, *me, false); }, "我进入了房间",
         R"({"member_avatar":"http://127.0.0.1/a/15.png","fangjian_state":"222","member_nick":"林墨","member_id":"15","HX_userName":"viewer"})",
         Kind::Arrival},
        {"departure", [&] { return LiveRoomMessage::sendDeparture(groupId, *me); }, "我要走了，拜拜~",
         R"({"member_avatar":"http://127.0.0.1/a/15.png","fangjian_state":"111","member_nick":"林墨","member_id":"15","HX_userName":"viewer"})",
         Kind::Departure},
        {"gift", [&] { return LiveRoomMessage::sendGift(groupId, *sentRose("viewer", 3)); }, "我送了1个玫瑰花",
         R"({"gift_name":"我送了1个玫瑰花","gift_HXname":"$orvane_liwu_meiguihua$","gift_image":"liwu_meiguihua","gift_selected":2,"gift_per_coin":5,"gift_lianfa":3,"gift_lianfa_start":0,"play_rec_kovi":"1345","member_avatar":"http://127.0.0.1/a/15.png","member_nick":"林墨","lianfa_hash":"15_1433131200","fangjian_state":"000","HX_userName":"viewer"})",
         Kind::Gift},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before sending, so a message delivered during the send itself still counts as new.
        const std::size_t before = host->chat->received.size();
        auto sent = c.send();
        ASSERT_TRUE(sent);
        ASSERT_EQ(sent->messageBodies.size(), 1u);
        EXPECT_EQ(sent->messageBodies[0].kind, im::ImBodyKind::Text);
        EXPECT_EQ(sent->messageBodies[0].text, c.body);
        EXPECT_EQ(sent->messageType, im::ImMessageType::GroupChat);
        EXPECT_EQ(sent->to, groupId);
        EXPECT_EQ(sent->ext.dump(), c.ext);
        // The sender reads its own message like everyone else.
        EXPECT_EQ(LiveRoomMessage::read(*sent).kind, c.kind);

        // Once the count has grown, the last entry is the message of this case. The wait also
        // keeps the cases from overlapping.
        ASSERT_TRUE(waitFor([&] { return host->chat->received.size() > before; }));
        const auto& got = *host->chat->received.back();
        EXPECT_EQ(got.ext.dump(), c.ext);
        auto reading = LiveRoomMessage::read(got);
        EXPECT_EQ(reading.kind, c.kind);
        ASSERT_TRUE(reading.sender);
        EXPECT_EQ(reading.sender->member_nick, "林墨");
        EXPECT_EQ(reading.sender->HX_userName, "viewer");
    }
    // Stored before it left: the sender's history holds every one.
    auto conversation = viewer->chatManager().conversationForChatter(groupId, im::ImConversationType::GroupChat);
    ASSERT_TRUE(conversation);
    // Four sends must give exactly four stored messages, so a send that stored its message twice
    // would show up here as well.
    EXPECT_EQ(conversation->loadMessagesBefore(10, 0).size(), cases.size());
}

// In a group message the from field holds the group and the member is named in groupSenderName; in
// a one-to-one message from is the member and groupSenderName is empty. Claims in the extension
// are checked against that sender.
im::ImMessage groupMessage(base::Value ext, const std::string& sender = "viewer",
                           im::ImMessageType type = im::ImMessageType::GroupChat) {
    im::ImMessage m;
    m.messageId = "m1";
    m.messageType = type;
    m.from = type == im::ImMessageType::Chat ? sender : "group1";
    m.groupSenderName = type == im::ImMessageType::Chat ? "" : sender;
    m.messageBodies = {im::ImMessageBody::makeText("x")};
    m.ext = std::move(ext);
    return m;
}

// Starts from a valid rose with a combo count of 2 and applies the changes: null removes a key,
// any other value replaces or adds it. An empty object therefore yields the valid extension, and a
// key cannot be set to null this way.
base::Value giftExt(base::Value changes) {
    auto ext = LiveRoomMessage::giftExt(*sentRose("viewer", 2));
    for (auto& [key, value] : changes.items()) {
        if (value.is_null()) {
            ext.erase(key);
        } else {
            ext[key] = value;
        }
    }
    return ext;
}

// Works like the gift helper, but from a valid arrival of member 15. Changing fangjian_state to
// "111" is enough to turn it into a departure.
base::Value arrivalExt(base::Value changes) {
    auto ext = LiveRoomMessage::roomStateExt(*member(15, "林墨", "viewer"), LiveRoomMessage::kArrivalState);
    for (auto& [key, value] : changes.items()) {
        if (value.is_null()) {
            ext.erase(key);
        } else {
            ext[key] = value;
        }
    }
    return ext;
}

TEST(LiveRoomMessageReadingTest, OnlyClaimsBackedByTheSenderAndGiftsAtTheCataloguePriceCount) {
    struct Case {
        const char* name;
        im::ImMessage message;
        Kind kind;
        // Tells whether a sender is expected in the reading. An arrival lacking its nickname or
        // its chat name keeps its kind but yields no sender.
        bool sender;
        // Expected for arrivals, departures and even the unknown state "333", but not when the
        // state is missing, nor for gifts, typed text or refused messages.
        bool recount;
        bool gift;
    };
    using V = base::Value;
    // A wrong chat name is refused for both kinds, while a missing one is tolerated in an arrival
    // and refused in a gift. The rose costs 5, so 5 and "5" pass, and 1, 500 and "5 dorlo" are
    // refused. Without gift_name the message is no gift at all and falls back to Announced. A
    // one-to-one message reads as Typed although it carries a valid arrival.
    const std::vector<Case> cases = {
        {"typed text", groupMessage(nullptr), Kind::Typed, false, false, false},
        {"arrival", groupMessage(arrivalExt(V::object())), Kind::Arrival, true, true, false},
        {"departure", groupMessage(arrivalExt({{"fangjian_state", "111"}})), Kind::Departure, true, true, false},
        {"arrival claiming another member", groupMessage(arrivalExt({{"HX_userName", "host"}})), Kind::Refused,
         false, false, false},
        {"arrival claiming a name that is no text", groupMessage(arrivalExt({{"HX_userName", 15}})), Kind::Refused,
         false, false, false},
        {"arrival without a nickname", groupMessage(arrivalExt({{"member_nick", nullptr}})), Kind::Arrival, false,
         true, false},
        {"arrival naming nobody", groupMessage(arrivalExt({{"HX_userName", nullptr}})), Kind::Arrival, false, true,
         false},
        {"a state nobody sends", groupMessage(arrivalExt({{"fangjian_state", "333"}})), Kind::Announced, true, true,
         false},
        {"no state", groupMessage(arrivalExt({{"fangjian_state", nullptr}})), Kind::Announced, true, false, false},
        {"gift", groupMessage(giftExt(V::object())), Kind::Gift, true, false, true},
        {"gift priced as text", groupMessage(giftExt({{"gift_per_coin", "5"}})), Kind::Gift, true, false, true},
        {"gift below the catalogue price", groupMessage(giftExt({{"gift_per_coin", 1}})), Kind::Refused, false,
         false, false},
        {"gift above the catalogue price", groupMessage(giftExt({{"gift_per_coin", 500}})), Kind::Refused, false,
         false, false},
        {"gift with a price that is no number", groupMessage(giftExt({{"gift_per_coin", "5 dorlo"}})), Kind::Refused,
         false, false, false},
        {"gift not in the catalogue", groupMessage(giftExt({{"gift_HXname", "$orvane_liwu_jinbi$"}})),
         Kind::Refused, false, false, false},
        {"gift in another giver's name", groupMessage(giftExt({{"HX_userName", "host"}})), Kind::Refused, false,
         false, false},
        {"gift naming no giver", groupMessage(giftExt({{"HX_userName", nullptr}})), Kind::Refused, false, false,
         false},
        {"gift without its line", groupMessage(giftExt({{"gift_name", nullptr}})), Kind::Announced, true, false,
         false},
        {"one-to-one message", groupMessage(arrivalExt(V::object()), "viewer", im::ImMessageType::Chat), Kind::Typed,
         false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reading = LiveRoomMessage::read(c.message);
        EXPECT_EQ(reading.kind, c.kind);
        EXPECT_EQ(reading.sender.has_value(), c.sender);
        EXPECT_EQ(reading.recount, c.recount);
        EXPECT_EQ(reading.gift != nullptr, c.gift);
    }
}

TEST(LiveRoomMessageReadingTest, AGiftTakesItsLinePictureAndPriceFromTheCatalogueAndNoHostTotal) {
    // The price is left alone on purpose: a differing one would have the whole message refused,
    // and the replaced fields could not be observed.
    auto forged = giftExt({{"gift_name", "我送了1个大飞机"}, {"gift_image", "http://127.0.0.1/x.png"},
                           {"gift_lianfa_start", 7}, {"play_rec_kovi", "999999"}});
    auto reading = LiveRoomMessage::read(groupMessage(forged));
    ASSERT_EQ(reading.kind, Kind::Gift);
    const auto& gift = *reading.gift;
    EXPECT_EQ(gift.gift_name, "我送了1个玫瑰花");
    EXPECT_EQ(gift.gift_image, "liwu_meiguihua");
    EXPECT_EQ(gift.gift_per_coin, 5);
    // The combo count, unlike line, picture and price, does come from the message: the helper sent
    // 2.
    EXPECT_EQ(gift.gift_lianfa, 2);
    EXPECT_EQ(gift.gift_lianfa_start, 0);
    // The sent total of 999999 is dropped and left empty, so a giver cannot dictate the host's
    // total to the room.
    EXPECT_EQ(gift.play_rec_kovi, "");
    EXPECT_EQ(gift.member_nick, "林墨");
    EXPECT_EQ(gift.HX_userName, "viewer");
    // The same hash from two givers names two combos.
    auto other = LiveRoomMessage::read(groupMessage(giftExt({{"HX_userName", "host"}}), "host"));
    ASSERT_EQ(other.kind, Kind::Gift);
    // Both messages carry 15_1433131200, so the reader has to work the giver into the hash. The
    // check after this one shows that the same giver gets the same hash again, which lets repeated
    // gifts join one combo.
    EXPECT_NE(other.gift->lianfa_hash, gift.lianfa_hash);
    EXPECT_EQ(LiveRoomMessage::read(groupMessage(giftExt(base::Value::object()))).gift->lianfa_hash,
              gift.lianfa_hash);
}

// A viewer whose nickname held a right-to-left override ("\u202E林墨") was
// shown with it in the room's chat, its member list and the gift banners.
TEST(LiveRoomMessageReadingTest, APeersNicknameReachesTheRoomWithoutControlCharacters) {
    const struct {
        const char* what;
        // Held as a std::string because one case contains a NUL. Its length of 7 is three bytes
        // for each character plus the NUL, where a bare literal would end after the first
        // character.
        std::string nick;
    } cases[] = {
        {"a right-to-left override", "\u202E林墨"},
        {"an isolate", "林\u2067墨"},
        {"a line break", "林\n墨"},
        {"a NUL", std::string("林\0墨", 7)},
        {"an escape", "林墨\x1b[2J"},
        {"a line separator", "林\u2028墨"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto arrival = LiveRoomMessage::read(groupMessage(arrivalExt({{"member_nick", c.nick}})));
        ASSERT_TRUE(arrival.sender);
        // Only the escape byte itself is removed; the printable "[2J" behind it stays. The
        // comparison goes through std::string so that it compares text and not pointers.
        EXPECT_EQ(arrival.sender->member_nick, c.what == std::string("an escape") ? "林墨[2J" : "林墨");
        auto gift = LiveRoomMessage::read(groupMessage(giftExt({{"member_nick", c.nick}})));
        ASSERT_TRUE(gift.gift);
        // The nickname appears both in the gift and in its sender, and both must be cleaned the
        // same way as in an arrival.
        EXPECT_EQ(gift.gift->member_nick, arrival.sender->member_nick);
        EXPECT_EQ(gift.sender->member_nick, arrival.sender->member_nick);
    }
    EXPECT_EQ(LiveRoomMessage::read(groupMessage(arrivalExt(base::Value::object()))).sender->member_nick, "林墨")
        << "a plain nickname is shown as it is";
}

TEST(LiveRoomMessageReadingTest, TheMemberListKeepsOneEntryPerNameNicknameAndAvatar) {
    base::Value list = base::Value::array();
    LiveRoomMessage::Sender lin{"viewer", "林墨", "http://127.0.0.1/a/15.png", 15};
    EXPECT_TRUE(LiveRoomMessage::noteSender(list, lin));
    // The result tells whether the list grew, so noting the same sender again gives false and
    // leaves one entry.
    EXPECT_FALSE(LiveRoomMessage::noteSender(list, lin));
    EXPECT_EQ(list.size(), 1u);
    // The member id 15 is not part of the entry, so two senders differing only in id would share
    // one.
    EXPECT_EQ(list[0].dump(), R"({"HX_userName":"viewer","member_nick":"林墨","member_avatar":"http://127.0.0.1/a/15.png"})");
    auto renamed = lin;
    renamed.member_nick = "墨";
    EXPECT_TRUE(LiveRoomMessage::noteSender(list, renamed));
    EXPECT_EQ(list.size(), 2u);
    // The list now holds 林墨 and 墨 for the same chat name, and the lookup returns the one noted
    // first.
    EXPECT_EQ(LiveRoomMessage::nickFromList(list, "viewer"), "林墨");
    EXPECT_EQ(LiveRoomMessage::nickFromList(list, "host"), "");
    // Other items (plain chat names the room seeds) are passed over.
    base::Value mixed = base::Value::array({"viewer", lin.entry()});
    // The first item is the plain text "viewer", equal to the name sought, yet the nickname must
    // come from the entry behind it.
    EXPECT_EQ(LiveRoomMessage::nickFromList(mixed, "viewer"), "林墨");
}

// Zero is written out like any other number, with no padding and no part left out.
TEST(LiveRoomMessageReadingTest, AComboHashIsTheMemberIdAndTheSeconds) {
    EXPECT_EQ(LiveRoomMessage::lianfaHash(15, 1433131200), "15_1433131200");
    EXPECT_EQ(LiveRoomMessage::lianfaHash(0, 0), "0_0");
}

}  // namespace
