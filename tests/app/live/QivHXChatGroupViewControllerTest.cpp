// The room chat over a live show: the stored messages it opens with, its time
// rows, typed text, the gift road (GivingGift, the gift message, the banner
// and the header's total), a refusal for lack of dorlo leading to the
// wallet's recharge tab, and the host's confirmation of a running show.

#include "app/live/QivHXChatGroupViewController.hpp"

#include <gtest/gtest.h>

#include "app/live/KLRewardMessageListView.hpp"
#include "app/live/QivGiftView.hpp"
#include "app/live/QivPureGiftView.hpp"
#include "app/model/GiftCatalogue.hpp"
#include "app/wallet/QivWithDrawAndExchargeViewController.hpp"
#include "platform/base/Date.hpp"
#include "platform/ui/CollectionView.hpp"
#include "tests/app/live/LiveRoomTestSupport.hpp"

namespace kovi::testing {
namespace {

class QivHXChatGroupViewControllerTest : public LiveRoomTest {
protected:

    static std::string giftAnswer(int giverLeft, int hostTotal) {
        return base::Value{{"state", 1},
                           {"datas",
                            {{"member_info_give",
                              {{"member_id", "15"}, {"member_nick", "林墨"}, {"member_avatar", "a15"},
                               {"HX_userName", "kovi_15"}, {"member_rec_dorlo", "12"},
                               {"member_ava_dorlo", std::to_string(giverLeft)}, {"available_predeposit", "10.00"}}},
                             {"member_info_get", {{"member_id", "31"}, {"member_rec_dorlo", std::to_string(hostTotal)}}}}}}
            .dump();
    }

    void openPanel(QivMainVideoViewController& room) {
        ASSERT_TRUE(ui::testing::tap(*room.bottomView->giftOrCameraBtn));
        base::RunLoop::main().advance(QivHXChatGroupViewController::kPanelSeconds);
        ScreenSteps::settle();
    }
    static void pickGift(QivMainVideoViewController& room, int item) {
        room.hxChatVc->bottomGiftView->giftView->collectionViews.at(0)->tapItemAtIndexPath(
            ui::IndexPath::indexPathForItem(item, 0));
    }
    // The peer's phone sends one gift of the catalogue's row `row`, with a
    // total of its own that no room is to believe.
    void peerGives(int row) {
        GiftModel gift = *GiftCatalogue::record(GiftCatalogue::rows()[row], 1);
        gift.gift_lianfa = 1;
        gift.member_nick = "周若溪";
        gift.member_avatar = "a16";
        gift.HX_userName = "kovi_16";
        gift.fangjian_state = "000";
        gift.lianfa_hash = "16_1";
        gift.play_rec_kovi = "999999";
        auto& chat = other->chatManager();
        chat.sendMessage(chat.buildMessage(group, {im::ImMessageBody::makeText(gift.gift_name)},
                                           im::ImMessageType::GroupChat, false, LiveRoomMessage::giftExt(gift)));
    }
    std::vector<im::ImMessagePtr> gifts() const {
        std::vector<im::ImMessagePtr> out;
        for (const auto& m : ear->heard) {
            if (m->ext.is_object() && m->ext.contains("gift_HXname")) out.push_back(m);
        }
        return out;
    }
};

TEST_F(QivHXChatGroupViewControllerTest, AGiftIsChargedThenAnnouncedWithItsBannerAndTheHostsTotal) {
    auto room = viewerRoom();
    server.on("liveshow", "GivingGift", giftAnswer(275, 1345));
    openPanel(*room);
    EXPECT_TRUE(room->bottomView->isHidden());
    EXPECT_TRUE(room->hxChatVc->tableView->isHidden());
    const auto& row = GiftCatalogue::rows()[4];
    pickGift(*room, 4);
    ASSERT_TRUE(ui::testing::tap(*room->hxChatVc->bottomGiftView->sendBtn));
    ASSERT_TRUE(waitFor([&] { return gifts().size() == 1; }));

    const auto asked = *server.lastRequestFor("GivingGift");
    EXPECT_EQ(asked.formValue("key"), "k15");
    EXPECT_EQ(asked.formValue("member_id"), "31");
    EXPECT_EQ(asked.formValue("dorlo_amount"), std::to_string(row.gift_per_coin));

    const auto& ext = gifts()[0]->ext;
    EXPECT_EQ(gifts()[0]->messageBodies.front().text, row.gift_name);
    EXPECT_EQ(ext.value("gift_HXname", std::string()), row.gift_HXname);
    EXPECT_EQ(ext["gift_per_coin"], base::Value(row.gift_per_coin)) << "a number";
    EXPECT_EQ(ext["gift_lianfa"], base::Value(1));
    EXPECT_EQ(ext["play_rec_kovi"], base::Value("1345")) << "a text";
    EXPECT_EQ(ext.value("fangjian_state", std::string()), "000");
    EXPECT_EQ(ext.value("HX_userName", std::string()), "kovi_15");
    EXPECT_EQ(ext.value("member_nick", std::string()), "林墨");
    EXPECT_FALSE(ext.contains("member_id"));
    const std::string hash = ext.value("lianfa_hash", std::string());
    EXPECT_TRUE(hash.starts_with("15_")) << hash;

    // The giver reads the own message like everyone else.
    ASSERT_TRUE(waitFor([&] { return room->headerView->dorloLabel->text() == "1345"; }));
    EXPECT_EQ(lines(*room).back(), "林墨:" + std::string(row.gift_name));
    auto banner = room->hxChatVc->MlistView->topRewardMessageView;
    ASSERT_TRUE(banner) << "a banner shows the gift";
    base::RunLoop::main().advance(KLRewardMessageListView::kSlideSeconds);
    ScreenSteps::settle();
    EXPECT_TRUE(banner->window() && ui::testing::isVisible(*banner)) << "the banner is on screen";
    EXPECT_NE(room->hxChatVc->bottomGiftView->dorloCountLabel->attributedText()->string().find("275"),
              std::string::npos);

    // A combo press the server accepts counts on with the same hash.
    ASSERT_TRUE(ui::testing::tap(*room->hxChatVc->bottomGiftView->lianBtn));
    ASSERT_TRUE(waitFor([&] { return gifts().size() == 2; }));
    std::vector<base::Value> counts;
    for (const auto& m : gifts()) {
        counts.push_back(m->ext["gift_lianfa"]);
        EXPECT_EQ(m->ext.value("lianfa_hash", std::string()), hash);
    }
    EXPECT_EQ(counts, (std::vector<base::Value>{1, 2}));

    // Any refusal is told, the server's text or the network's, and ends the
    // combo: the send button is back and the next gift starts a new one.
    struct Refusal {
        const char* what;
        Reply reply;
        std::string told;
    };
    const Refusal refusals[] = {
        {"the server refuses", Reply::of(R"({"state":0,"datas":"该主播当前没有直播"})"), "该主播当前没有直播"},
        {"the request fails", Reply::of("busy", 502), "网络超时，请检查网络"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        server.on("liveshow", "GivingGift", r.reply);
        auto& panel = *room->hxChatVc->bottomGiftView;
        if (panel.lianView->isHidden()) {
            if (!panel.sendBtn->isUserInteractionEnabled()) pickGift(*room, 4);
            ASSERT_TRUE(ui::testing::tap(*panel.sendBtn));
        } else {
            ASSERT_TRUE(ui::testing::tap(*panel.lianBtn));
        }
        ASSERT_TRUE(waitFor([&] {
            const auto huds = ScreenSteps::huds();
            return std::find(huds.begin(), huds.end(), r.told) != huds.end();
        })) << ::testing::PrintToString(ScreenSteps::huds());
        EXPECT_TRUE(panel.lianView->isHidden());
        EXPECT_FALSE(panel.sendBtn->isHidden());
        EXPECT_FALSE(panel.countDownTimer.isValid());
        EXPECT_FALSE(ui::testing::presentedAlert());
        EXPECT_EQ(gifts().size(), 2u);
        ScreenSteps::letHudsGo();
    }
    server.on("liveshow", "GivingGift", giftAnswer(225, 1395));
    if (!room->hxChatVc->bottomGiftView->sendBtn->isUserInteractionEnabled()) pickGift(*room, 4);
    ASSERT_TRUE(ui::testing::tap(*room->hxChatVc->bottomGiftView->sendBtn));
    ASSERT_TRUE(waitFor([&] { return gifts().size() == 3; }));
    EXPECT_EQ(gifts().back()->ext["gift_lianfa"], base::Value(1));

    // A peer's gift adds its price to the total the server gave.
    peerGives(2);
    const std::string expected = std::to_string(1395 + GiftCatalogue::rows()[2].gift_per_coin);
    ASSERT_TRUE(waitFor([&] { return room->headerView->dorloLabel->text() == expected; }));
}

TEST_F(QivHXChatGroupViewControllerTest, TheHostsRoomStartsFromTheTotalTheServerHoldsNotTheOneFromSignIn) {
    // Signed in with 12; gifts of an earlier show brought it to 27 since.
    server.on("member_index", "member_info", hostRecord(27));
    auto mine = signIn(host);
    group = createGroup(*mine);
    other = client(*peer);
    join(*other, group);
    auto room = openHostRoom(show(group));
    ASSERT_TRUE(waitFor([&] { return room->headerView->dorloLabel->text() == "27"; }))
        << room->headerView->dorloLabel->text();
    EXPECT_EQ(server.lastRequestFor("member_info")->formValue("key"), "k31");

    // A viewer's gift adds to that total.
    peerGives(1);
    const std::string expected = std::to_string(27 + GiftCatalogue::rows()[1].gift_per_coin);
    ASSERT_TRUE(waitFor([&] { return room->headerView->dorloLabel->text() == expected; }))
        << room->headerView->dorloLabel->text();
}

TEST_F(QivHXChatGroupViewControllerTest, AViewerShortOfDorloIsOfferedTheWalletsRechargeTab) {
    auto room = viewerRoom();
    server.on("liveshow", "GivingGift", R"({"state":0,"datas":"Dorlo不足"})");
    openPanel(*room);
    pickGift(*room, 0);
    struct Case {
        const char* what;
        int button;
        bool walletOpens;
    };
    for (const auto& c : {Case{"取消 leaves the room as it was", 0, false}, Case{"充值 opens the wallet", 1, true}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ui::testing::tap(*room->hxChatVc->bottomGiftView->sendBtn));
        ASSERT_TRUE(waitFor([&] { return ui::testing::presentedAlert().has_value(); }));
        const auto alert = *ui::testing::presentedAlert();
        EXPECT_EQ(alert.title, "Dorlo不足");
        EXPECT_EQ(alert.message, "当前Dorlo不足，充值才能继续送礼，是否去充值？");
        EXPECT_EQ(alert.buttons, (std::vector<std::string>{"取消", "充值"}));
        ASSERT_TRUE(ui::testing::tapAlertButton(c.button));
        ScreenSteps::settle();
        auto wallet = std::dynamic_pointer_cast<QivWithDrawAndExchargeViewController>(ui::testing::topViewController());
        EXPECT_EQ(static_cast<bool>(wallet), c.walletOpens);
        if (wallet) {
            EXPECT_EQ(wallet->selectRecharge, 1);
        }
    }
    EXPECT_TRUE(gifts().empty());

    // Back in the room the balance is read again for the panel.
    server.on("member_index", "member_info",
              R"({"state":1,"datas":{"member_id":"15","member_nick":"林墨","member_ava_dorlo":"560","HX_userName":"kovi_15"}})");
    auto wallet = std::dynamic_pointer_cast<QivWithDrawAndExchargeViewController>(ui::testing::topViewController());
    ASSERT_TRUE(wallet);
    ASSERT_TRUE(ui::testing::tap(*wallet->backBtn));
    ASSERT_TRUE(waitFor([&] {
        auto label = room->hxChatVc->bottomGiftView->dorloCountLabel->attributedText();
        return ui::testing::topViewController() == room && label && label->string().find("560") != std::string::npos;
    }));
}

TEST_F(QivHXChatGroupViewControllerTest, TheRoomOpensOnTheLatestTwentyStoredMessagesWithoutBannersOrRecounts) {
    hostClient = client(*host);
    group = createGroup(*hostClient);
    auto mine = signIn(viewer);
    join(*mine, group);
    // 25 messages of an earlier visit, 10 s apart, the gifts among them too.
    auto conversation = mine->chatManager().conversationForChatter(group, im::ImConversationType::GroupChat);
    const auto start = static_cast<std::int64_t>(base::Date::now().timeIntervalSince1970() * 1000) - 3'600'000;
    for (int i = 0; i < 25; ++i) {
        auto m = std::make_shared<im::ImMessage>();
        m->messageId = "old-" + std::to_string(i);
        m->conversationChatter = group;
        m->from = "kovi_16";
        m->groupSenderName = "kovi_16";
        m->to = group;
        m->messageType = im::ImMessageType::GroupChat;
        m->messageBodies = {im::ImMessageBody::makeText("第" + std::to_string(i) + "条")};
        m->timestamp = start + i * 10'000;
        m->deliveryState = im::ImDeliveryState::Delivered;
        if (i == 24) {
            GiftModel g = *GiftCatalogue::record(GiftCatalogue::rows()[0], 1);
            g.HX_userName = "kovi_16";
            g.member_nick = "周若溪";
            g.member_avatar = "a16";
            g.fangjian_state = "000";
            m->ext = LiveRoomMessage::giftExt(g);
        }
        ASSERT_TRUE(mine->chatManager().insertMessage(m));
    }
    auto room = openViewerRoom(host, group);
    ASSERT_TRUE(waitFor([&] { return lines(*room).size() == 21; }));
    auto shown = lines(*room);
    EXPECT_EQ(shown.front(), "kovi_16:第5条") << "the 20 latest, named by their chat user while unknown";
    EXPECT_EQ(shown[19], "kovi_16:第24条");
    EXPECT_EQ(shown[20], "林墨:我进入了房间") << "the own arrival after them";
    EXPECT_EQ(room->hxChatVc->messages.size(), 21u);
    EXPECT_FALSE(room->hxChatVc->MlistView->topRewardMessageView) << "no banner for a stored gift";
    EXPECT_EQ(room->headerView->dorloLabel->text(), "12");

    // Time rows are measured from the last time row: messages 10 s apart get
    // one before the first, then one every 70 s.
    std::vector<std::size_t> timeRows;
    for (std::size_t i = 0; i < room->hxChatVc->dataSource.size(); ++i) {
        if (room->hxChatVc->dataSource[i].isTime) timeRows.push_back(i);
    }
    ASSERT_FALSE(timeRows.empty());
    EXPECT_EQ(timeRows.front(), 0u);
    for (auto i : timeRows) {
        EXPECT_EQ(room->hxChatVc->tableView_heightForRowAtIndexPath(*room->hxChatVc->tableView,
                                                                   ui::IndexPath::indexPathForRow(static_cast<int>(i), 0)),
                  std::optional<double>(0.0));
    }
}

// The own arrival is stored as it is sent; when the stored messages the room
// opens with already held it, it showed twice.
TEST_F(QivHXChatGroupViewControllerTest, AMessageTheRoomShowsAlreadyIsNotShownAgain) {
    auto room = viewerRoom();
    ASSERT_EQ(room->hxChatVc->messages.size(), 1u);
    const auto arrival = room->hxChatVc->messages.front();
    room->hxChatVc->addMessage(arrival);
    auto& chat = other->chatManager();
    chat.sendMessage(chat.buildMessage(group, {im::ImMessageBody::makeText("晚上好")}, im::ImMessageType::GroupChat,
                                       false, base::Value::object()));
    ASSERT_TRUE(waitFor([&] { return lines(*room).size() >= 2 && lines(*room).back().ends_with("晚上好"); }));
    EXPECT_EQ(lines(*room).size(), 2u) << ::testing::PrintToString(lines(*room));
}

TEST_F(QivHXChatGroupViewControllerTest, CreatedForAGroupOrAChatItTakesThatConversationAndReadsIt) {
    hostClient = client(*host);
    group = createGroup(*hostClient);
    auto mine = signIn(viewer);
    join(*mine, group);
    for (const bool isGroup : {true, false}) {
        SCOPED_TRACE(isGroup ? "group" : "chat");
        const auto type = isGroup ? im::ImConversationType::GroupChat : im::ImConversationType::Chat;
        const std::string chatter = isGroup ? group : "kovi_16";
        auto m = std::make_shared<im::ImMessage>();
        m->messageId = std::string("unread-") + (isGroup ? "g" : "c");
        m->conversationChatter = chatter;
        m->from = "kovi_16";
        m->to = isGroup ? group : "kovi_15";
        m->messageType = type;
        m->messageBodies = {im::ImMessageBody::makeText("早")};
        m->timestamp = static_cast<std::int64_t>(base::Date::now().timeIntervalSince1970() * 1000);
        m->deliveryState = im::ImDeliveryState::Delivered;
        ASSERT_TRUE(mine->chatManager().insertMessage(m));
        ASSERT_EQ(mine->chatManager().conversationForChatter(chatter, type)->unreadMessagesCount(), 1);

        auto chat = std::make_shared<QivHXChatGroupViewController>();
        chat->initWithChatter(chatter, isGroup);
        EXPECT_EQ(chat->chatter, chatter);
        EXPECT_EQ(chat->conversationType, type);
        ASSERT_TRUE(chat->conversation);
        EXPECT_EQ(chat->conversation->conversationType(), type);
        EXPECT_EQ(chat->conversation->unreadMessagesCount(), 0);
        EXPECT_TRUE(chat->messages.empty());
        EXPECT_FALSE(chat->isRobot);
    }
}

TEST_F(QivHXChatGroupViewControllerTest, TimeRowsComeWhenAMessageIsMoreThanAMinuteFromTheLastTimeRow) {
    hostClient = client(*host);
    group = createGroup(*hostClient);
    auto mine = signIn(viewer);
    join(*mine, group);
    struct Case {
        const char* what;
        std::vector<std::int64_t> ms;
        std::vector<bool> timeRowBefore;
    };
    const Case cases[] = {
        {"0, 50 and 100 s", {0, 50'000, 100'000}, {true, false, true}},
        {"exactly a minute apart", {0, 60'000}, {true, false}},
        {"a minute and a millisecond", {0, 60'001}, {true, true}},
        {"back in time by more than a minute", {200'000, 100'000}, {true, true}},
    };
    auto room = openViewerRoom(host, group);
    ASSERT_TRUE(waitFor([&] { return lines(*room).size() == 1; }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        room->hxChatVc->messages.clear();
        for (std::size_t i = 0; i < c.ms.size(); ++i) {
            auto m = std::make_shared<im::ImMessage>();
            m->messageId = std::string(c.what) + std::to_string(i);
            m->conversationChatter = group;
            m->groupSenderName = "kovi_16";
            m->messageType = im::ImMessageType::GroupChat;
            m->messageBodies = {im::ImMessageBody::makeText("x")};
            m->timestamp = 1'700'000'000'000 + c.ms[i];
            room->hxChatVc->messages.push_back(m);
        }
        room->hxChatVc->dataSource.clear();
        room->hxChatVc->reloadData();
        ASSERT_TRUE(waitFor([&] {
            int messageRows = 0;
            for (const auto& r : room->hxChatVc->dataSource) messageRows += r.isTime ? 0 : 1;
            return messageRows == static_cast<int>(c.ms.size());
        }));
        std::vector<bool> before;
        bool pending = false;
        for (const auto& r : room->hxChatVc->dataSource) {
            if (r.isTime) {
                pending = true;
                continue;
            }
            before.push_back(pending);
            pending = false;
        }
        EXPECT_EQ(before, c.timeRowBefore);
    }
}

TEST_F(QivHXChatGroupViewControllerTest, TypedTextIsSentUnlessItIsEmptyAndOtherGroupsChangeNothing) {
    auto room = viewerRoom();
    auto& chat = *room->hxChatVc;
    for (const std::string text : {"", "   ", "好画！"}) chat.didSendText(text);
    ASSERT_TRUE(waitFor([&] { return ear->heard.size() == 3; }));
    EXPECT_EQ(ear->texts(), (std::vector<std::string>{"我进入了房间", "   ", "好画！"}));
    EXPECT_TRUE(ear->heard.back()->ext.is_null()) << "typed text carries no extension";
    ASSERT_TRUE(waitFor([&] { return lines(*room).size() == 3; }));
    EXPECT_EQ(lines(*room).back(), "林墨:好画！");

    // A message of another group of the same member shows nowhere here.
    const std::string elsewhere = createGroup(*hostClient);
    join(im::ImClient::shared(), elsewhere);
    join(*other, elsewhere);
    auto& peerChat = other->chatManager();
    peerChat.sendMessage(peerChat.buildMessage(elsewhere, {im::ImMessageBody::makeText("别处")},
                                               im::ImMessageType::GroupChat, false, base::Value()));
    peerChat.sendMessage(peerChat.buildMessage(group, {im::ImMessageBody::makeText("这里")},
                                               im::ImMessageType::GroupChat, false, base::Value()));
    ASSERT_TRUE(waitFor([&] { return lines(*room).size() == 4; }));
    EXPECT_EQ(lines(*room).back(), "kovi_16:这里") << "typed text from someone unknown shows the chat user";
}

TEST_F(QivHXChatGroupViewControllerTest, AMessageShownIsMarkedReadAndOnlyAOneToOneChatSendsItsReceipt) {
    auto room = viewerRoom();
    auto& chat = *room->hxChatVc;
    auto& peerChat = other->chatManager();
    auto say = [&peerChat](const std::string& to, const char* text, im::ImMessageType type) {
        return peerChat.sendMessage(
            peerChat.buildMessage(to, {im::ImMessageBody::makeText(text)}, type, false, base::Value()));
    };
    auto inRoom = say(group, "这里", im::ImMessageType::GroupChat);
    ASSERT_TRUE(waitFor([&] { return lines(*room).size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return chat.conversation->unreadMessagesCount() == 0; }));

    // The same chat over a one-to-one conversation, as it can be made.
    auto direct = std::make_shared<QivHXChatGroupViewController>();
    direct->initWithChatter(peer->HX_userName, false);
    push(direct);
    auto toMe = say(viewer->HX_userName, "在吗", im::ImMessageType::Chat);
    ASSERT_TRUE(waitFor([&] { return direct->messages.size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return toMe->isReadAcked; }));
    ASSERT_TRUE(waitFor([&] { return direct->conversation->unreadMessagesCount() == 0; }));
    EXPECT_FALSE(inRoom->isReadAcked) << "a group's messages get no receipt";
}

// The service matches a receipt to a message by its id; a group's messages
// never get one from the hub, so the service's report is told to the chat as
// the service tells it.
TEST_F(QivHXChatGroupViewControllerTest, AReadReceiptMarksTheRowOfItsMessageAcknowledged) {
    auto room = viewerRoom();
    auto& chat = *room->hxChatVc;
    auto& peerChat = other->chatManager();
    peerChat.sendMessage(peerChat.buildMessage(group, {im::ImMessageBody::makeText("这里")},
                                               im::ImMessageType::GroupChat, false, base::Value()));
    ASSERT_TRUE(waitFor([&] { return lines(*room).size() == 2; }));
    auto acked = [&chat] {
        std::vector<bool> out;
        for (const auto& row : chat.dataSource) {
            if (!row.isTime && row.message) out.push_back(row.message->isReadAcked);
        }
        return out;
    };
    ASSERT_EQ(acked(), (std::vector<bool>{false, false}));
    const auto shown = lines(*room);
    std::string arrivalId;
    for (const auto& row : chat.dataSource) {
        if (!row.isTime && row.message && arrivalId.empty()) arrivalId = row.message->messageId;
    }

    chat.onReadReceiptReceived(im::ImReceipt{"no-such-message", group, peer->HX_userName});
    EXPECT_EQ(acked(), (std::vector<bool>{false, false}));
    chat.onReadReceiptReceived(im::ImReceipt{arrivalId, group, peer->HX_userName});
    EXPECT_EQ(acked(), (std::vector<bool>{true, false}));
    EXPECT_EQ(lines(*room), shown);
}

// A screen that records how it came back.
class ReturnWatch : public ui::ViewController {
public:
    void viewWillAppear(bool animated) override { returns.push_back(animated); }
    std::vector<bool> returns;
};

// On a navigation stack of its own the chat closes, unanimated, once its
// member is out of the group, whether the group went or the member was put
// out of it; another group changes nothing.
TEST_F(QivHXChatGroupViewControllerTest, AChatOnAStackOfItsOwnClosesWhenItsMemberIsNoLongerInTheGroup) {
    hostClient = client(*host);
    auto mine = signIn(viewer);
    const std::string elsewhere = createGroup(*hostClient);
    join(*mine, elsewhere);
    const std::pair<const char*, std::function<void(const std::string&)>> cases[] = {
        {"the host ends the show", [&](const std::string& g) { hub->destroyGroup(g); }},
        {"the host puts the member out",
         [&](const std::string& g) { hostClient->groupManager().removeOccupants({viewer->HX_userName}, g, [](const auto&, const auto&) {}); }},
    };
    for (const auto& [what, leave] : cases) {
        SCOPED_TRACE(what);
        group = createGroup(*hostClient);
        join(*mine, group);
        auto first = std::make_shared<ReturnWatch>();
        first->init();
        nav = std::make_shared<ui::NavigationController>();
        nav->initWithRootViewController(first);
        window->setRootViewController(nav);
        ScreenSteps::settle();
        auto chat = std::make_shared<QivHXChatGroupViewController>();
        chat->initWithChatter(group, true);
        nav->pushViewController(chat, false);
        auto above = std::make_shared<ui::ViewController>();
        above->init();
        nav->pushViewController(above, false);
        ScreenSteps::settle();
        first->returns.clear();

        bool left = false;
        mine->groupManager().leaveGroup(elsewhere, [&](const im::ImErrorOpt&) { left = true; });
        ASSERT_TRUE(waitFor([&] { return left; }));
        ScreenSteps::settle();
        EXPECT_EQ(nav->topViewController(), above);

        leave(group);
        ASSERT_TRUE(waitFor([&] { return nav->topViewController() == first; }));
        EXPECT_EQ(nav->viewControllers().size(), 1u);
        EXPECT_EQ(first->returns, std::vector<bool>{false}) << "without animation";
        join(*mine, elsewhere);
    }
}

TEST_F(QivHXChatGroupViewControllerTest, ATapAboveTheChatClosesThePanelAndAlwaysTellsTheRoom) {
    auto room = viewerRoom();
    int hidden = 0;
    base::NotificationCenter::defaultCenter().addObserver(this, "giftViewHiden",
                                                          [&](const base::Notification&) { ++hidden; });
    for (bool panelOut : {true, false}) {
        SCOPED_TRACE(panelOut ? "panel out" : "panel hidden");
        if (panelOut) openPanel(*room);
        const int before = hidden;
        ASSERT_TRUE(ui::testing::tap(*room->hxChatVc->bgView));
        base::RunLoop::main().advance(QivHXChatGroupViewController::kPanelSeconds);
        ScreenSteps::settle();
        EXPECT_EQ(hidden, before + 1);
        EXPECT_EQ(room->hxChatVc->bottomGiftView->frame().minY(), 568);
        EXPECT_FALSE(room->bottomView->isHidden());
        EXPECT_FALSE(room->hxChatVc->tableView->isHidden());
    }
}

TEST_F(QivHXChatGroupViewControllerTest, TheHostsShowIsConfirmedTenSecondsAfterItsFirstStartOnly) {
    auto mine = signIn(host);
    group = createGroup(*mine);
    auto room = openHostRoom(show(group));
    auto push = room->pushStreamVc;
    // Connected, and the start's outcome handed to the room's main queue.
    ASSERT_TRUE(waitFor([&] {
        return push->session() && push->session()->streamState() == live::StreamState::Connected &&
               push->session()->isIdle();
    }, 30));
    ScreenSteps::settle();
    const auto& config = push->session()->videoConfiguration();
    EXPECT_EQ(config.framesPerSecond, 30);
    EXPECT_EQ(config.maxKeyframeInterval, 90);
    EXPECT_EQ(config.bitrate, 400000);
    EXPECT_EQ(config.width, 320);
    EXPECT_EQ(config.height, 480);

    base::RunLoop::main().advance(9.9);
    ScreenSteps::settle();
    EXPECT_FALSE(server.lastRequestFor("LiveStick"));
    base::RunLoop::main().advance(0.1);
    ASSERT_TRUE(waitFor([&] { return server.lastRequestFor("LiveStick").has_value(); }));
    const auto stick = *server.lastRequestFor("LiveStick");
    EXPECT_EQ(stick.formValue("key"), "k31");
    EXPECT_EQ(stick.formValue("trace_id"), "820");
    EXPECT_EQ(stick.formValue("stream_id"), kStreamId);
    ASSERT_TRUE(waitFor([&] { return push->isContentTag == QivPushStreamViewController::kConfirmed; }));

    // A dropped connection is started again at once, and confirmed no more.
    ingest->disconnect(kStreamId);
    ASSERT_TRUE(waitFor([&] { return ingest->publicationCount(kStreamId) == 2 && ingest->isLive(kStreamId); }, 30));
    base::RunLoop::main().advance(10);
    ScreenSteps::waitFor([] { return false; }, 0.3);
    int sticks = 0;
    for (const auto& r : server.requests()) sticks += r.op() == "LiveStick" ? 1 : 0;
    EXPECT_EQ(sticks, 1);
}

}  // namespace
}  // namespace kovi::testing
