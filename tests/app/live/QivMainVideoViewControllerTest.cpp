// The live room for its host and its viewers: what each sees and announces,
// the header's recount, closing a show (the host's question, StopShow, the
// group's destruction with its retries, the way back) and leaving one.

#include "app/live/QivMainVideoViewController.hpp"

#include <gtest/gtest.h>

#include "app/chat/ChatViewController.hpp"
#include "app/live/KLRewardMessageListView.hpp"
#include "app/live/QivPlayHallViewController.hpp"
#include "app/live/QivHXUserCollectionCell.hpp"
#include "app/widgets/PostActions.hpp"
#include "platform/net/Reachability.hpp"
#include "platform/ui/Storyboard.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "tests/app/live/LiveRoomTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class QivMainVideoViewControllerTest : public LiveRoomTest {
protected:
    // A peer's announced message, as the peer's own room sends it.
    static void announce(im::ImClient& from, const std::string& group, const MemberModel& who, const char* text,
                         const char* state) {
        auto& chat = from.chatManager();
        auto m = chat.buildMessage(group, {im::ImMessageBody::makeText(text)}, im::ImMessageType::GroupChat, false,
                                   LiveRoomMessage::roomStateExt(who, state));
        chat.sendMessage(m);
    }
    static std::vector<std::string> heardWithState(const RoomEar& ear, const std::string& state) {
        std::vector<std::string> out;
        for (const auto& m : ear.heard) {
            if (m->ext.is_object() && m->ext.value("fangjian_state", std::string()) == state) {
                out.push_back(m->messageBodies.front().text);
            }
        }
        return out;
    }
    int occupants(const std::string& group) const {
        auto g = hub->group(group);
        return g ? static_cast<int>(g->occupants.size()) : -1;
    }
    // The chat user names of the header's avatar row.
    static std::vector<std::string> rowOf(const QivMainVideoViewController& room) {
        std::vector<std::string> row;
        for (const auto& entry : room.qunMemberArr) row.push_back(entry.value("HX_userName", std::string()));
        return row;
    }
    bool inGroup(const std::string& group, const std::string& user) const {
        auto g = hub->group(group);
        return g && std::find(g->occupants.begin(), g->occupants.end(), user) != g->occupants.end();
    }
};

TEST_F(QivMainVideoViewControllerTest, HostAndViewerSeeTheirLayersAndAnnounceTheirArrival) {
    hostClient = client(*host);
    group = createGroup(*hostClient);
    struct Case {
        const char* what;
        bool asHost;
        const char* arrival;
        const char* giftOrCameraImage;
        const char* snapshot;
        int inRoom;
    };
    const Case cases[] = {
        {"the host", true, "我开直播啦~", "camera_exchange", "live/room_host", 2},
        {"a viewer", false, "我进入了房间", "zhibo_shang", "live/room_viewer", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto me = c.asHost ? host : viewer;
        auto mine = signIn(me);
        if (!c.asHost) join(*mine, group);
        auto peerClient = client(*peer);
        join(*peerClient, group);
        auto peerEar = listen(*peerClient);
        auto room = c.asHost ? openHostRoom(show(group)) : openViewerRoom(host, group);
        ASSERT_TRUE(waitFor([&] { return peerEar->heard.size() == 1 && lines(*room).size() == 1; }));

        const auto& arrival = *peerEar->heard.front();
        EXPECT_EQ(arrival.messageBodies.front().text, c.arrival);
        EXPECT_EQ(arrival.ext, LiveRoomMessage::roomStateExt(*me, "222"));
        EXPECT_EQ(arrival.ext.value("member_id", std::string()), std::to_string(me->member_id));
        EXPECT_EQ(lines(*room), std::vector<std::string>{me->member_nick + ":" + c.arrival});

        // Back to front: the video, the chat, the header, the bottom bar.
        const auto& layers = room->view()->subviews();
        auto at = [&](const std::shared_ptr<ui::View>& v) {
            return std::find(layers.begin(), layers.end(), v) - layers.begin();
        };
        auto video = c.asHost ? room->pushStreamVc->view() : room->plPlayVc->view();
        EXPECT_LT(at(video), at(room->hxChatVc->view()));
        EXPECT_LT(at(room->hxChatVc->view()), at(room->headerView));
        EXPECT_LT(at(room->headerView), at(room->bottomView));
        EXPECT_EQ(room->bottomView->giftOrCameraBtn->imageForState(ui::ControlState::Normal),
                  gfx::Image::named(c.giftOrCameraImage));
        EXPECT_EQ(room->headerView->dorloLabel->text(), "12");
        EXPECT_TRUE(room->hxChatVc->hxChatToolBar.view->isHidden());
        EXPECT_TRUE(room->navigationController()->isNavigationBarHidden());

        // Everyone in the group, the host too, from entry on, and again at the
        // arrival's recount a second later.
        ASSERT_EQ(occupants(group), c.inRoom);
        const int expected = c.inRoom;
        ASSERT_TRUE(waitFor([&] { return room->headerView->countLabel->text() == std::to_string(expected); }));
        base::RunLoop::main().advance(1);
        ASSERT_TRUE(waitFor([&] { return room->headerView->countLabel->text() == std::to_string(expected); }));
        // The pictures come from the server; the picture waits for them all.
        ASSERT_TRUE(waitFor([&] {
            if (!room->headerView->headerImgV->image()) return false;
            room->headerView->collectionView->layoutIfNeeded();
            for (const auto& cell : room->headerView->collectionView->visibleCells()) {
                auto avatar = std::dynamic_pointer_cast<QivHXUserCollectionCell>(cell);
                if (!avatar || !avatar->imageView->image()) return false;
            }
            return true;
        }));
        EXPECT_TRUE(screenMatchesSnapshot(c.snapshot));

        // The keyboard button brings up the bar with its field taking the keyboard.
        ASSERT_TRUE(ui::testing::tap(*room->bottomView->keyBoardBtn));
        EXPECT_TRUE(room->bottomView->isHidden());
        EXPECT_FALSE(room->hxChatVc->hxChatToolBar.view->isHidden());
        auto field = room->hxChatVc->hxChatToolBar.inputTextView();
        ASSERT_TRUE(field);
        EXPECT_TRUE(field->isFirstResponder());

        window->setRootViewController(nullptr);
        nav.reset();
        ScreenSteps::settle();
    }
}

TEST_F(QivMainVideoViewControllerTest, TheHeaderRecountsArrivalsAndDeparturesFromTheGroup) {
    hostClient = client(*host);
    group = createGroup(*hostClient);
    auto mine = signIn(viewer);
    join(*mine, group);
    auto room = openViewerRoom(host, group);
    base::RunLoop::main().advance(1);
    ASSERT_TRUE(waitFor([&] { return room->headerView->countLabel->text() == "2"; }));

    other = client(*peer);
    join(*other, group);
    announce(*other, group, *peer, "我进入了房间", "222");
    ASSERT_TRUE(waitFor([&] { return lines(*room).size() == 2; }));
    EXPECT_EQ(lines(*room).back(), "周若溪:我进入了房间");
    EXPECT_EQ(room->headerView->countLabel->text(), "2") << "the recount waits a second";
    base::RunLoop::main().advance(1);
    ASSERT_TRUE(waitFor([&] { return room->headerView->countLabel->text() == "3"; }));
    // The row shows the people the chat knows who are in the group, in the group's order.
    EXPECT_EQ(rowOf(*room), (std::vector<std::string>{"kovi_15", "kovi_16"}));
    EXPECT_EQ(room->headerView->dataArr, room->qunMemberArr);

    // A departure recounts like an arrival; the chat still knows the peer,
    // the header no longer shows them.
    announce(*other, group, *peer, "我要走了，拜拜~", "111");
    ASSERT_TRUE(waitFor([&] { return lines(*room).size() == 3; }));
    bool left = false;
    other->groupManager().leaveGroup(group, [&](const im::ImErrorOpt&) { left = true; });
    ASSERT_TRUE(waitFor([&] { return left; }));
    base::RunLoop::main().advance(1);
    ASSERT_TRUE(waitFor([&] { return room->headerView->countLabel->text() == "2"; }));
    EXPECT_EQ(rowOf(*room), std::vector<std::string>{"kovi_15"});
    EXPECT_EQ(room->hxChatVc->memberArray.size(), 2u) << "emptying the room's list leaves the chat's";
}

// The host alone in the show's group counts one and shows nobody in the row.
TEST_F(QivMainVideoViewControllerTest, TheHostAloneCountsOneAndAViewerMakesTwo) {
    auto mine = signIn(host);
    group = createGroup(*mine);
    auto room = openHostRoom(show(group));
    base::RunLoop::main().advance(1);
    ASSERT_TRUE(waitFor([&] { return hub->group(group) && room->headerView->countLabel->text() == "1"; }));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(room->headerView->countLabel->text(), "1");
    EXPECT_TRUE(room->qunMemberArr.empty()) << "the host's own arrival puts no one in the row";

    other = client(*viewer);
    join(*other, group);
    announce(*other, group, *viewer, "我进入了房间", "222");
    ASSERT_TRUE(waitFor([&] { return lines(*room).size() == 2; }));
    base::RunLoop::main().advance(1);
    ASSERT_TRUE(waitFor([&] { return room->headerView->countLabel->text() == "2"; }));
    EXPECT_EQ(rowOf(*room), std::vector<std::string>{"kovi_15"});
}

// The count is everyone in the show's group, the host too; the row is the
// others whom the chat knows: never the host, who has the header's own
// picture, whichever road led into the room.
TEST_F(QivMainVideoViewControllerTest, TheCountAndTheRowAreTheSameByEveryRoadIntoTheRoom) {
    enum class Road { HostsOwn, PlayHall, Post };
    const std::pair<const char*, Road> cases[] = {
        {"the host's own room", Road::HostsOwn}, {"a viewer from the play hall", Road::PlayHall},
        {"a viewer from a post", Road::Post}};
    // The server knows everyone in the group, the host included, as the sandbox does.
    base::Value known = base::Value::array();
    for (const auto& m : {host, peer, viewer}) {
        known.push_back({{"HX_userName", m->HX_userName}, {"member_nick", m->member_nick},
                         {"member_avatar", m->member_avatar}});
    }
    server.on("goods", "gethxavatar", base::Value{{"state", 1}, {"datas", known}}.dump());
    server.on("liveshow", "LiveHall", R"({"state":1,"datas":[]})");
    for (const auto& [what, road] : cases) {
        SCOPED_TRACE(what);
        std::shared_ptr<QivMainVideoViewController> room;
        if (road == Road::HostsOwn) {
            auto mine = signIn(host);
            group = createGroup(*mine);
            room = openHostRoom(show(group));
            for (const auto& m : {peer, viewer}) {
                auto theirs = client(*m);
                join(*theirs, group);
                announce(*theirs, group, *m, "我进入了房间", "222");
                ASSERT_TRUE(waitFor([&] { return lines(*room).back() == m->member_nick + ":我进入了房间"; }));
            }
        } else {
            hostClient = client(*host);
            group = createGroup(*hostClient);
            other = client(*peer);
            join(*other, group);
            signIn(viewer);
            host->member_groupid = group;
            host->member_live_url = ingest->playURL(kStreamId);
            auto first = std::make_shared<ui::ViewController>();
            first->init();
            nav = ui::testing::pushOverFirstScreen(*window, first);
            if (road == Road::PlayHall) {
                auto hall = std::dynamic_pointer_cast<QivPlayHallViewController>(ScreenDirectory::shared().playHall());
                ASSERT_TRUE(hall);
                nav->pushViewController(hall, false);
                ScreenSteps::settle();
                hall->joinGroupWithMemberM(host);
            } else {
                PostActions::joinLiveRoom(first, host, "进入房间失败");
            }
            ASSERT_TRUE(waitFor([&] {
                room = std::dynamic_pointer_cast<QivMainVideoViewController>(ui::testing::topViewController());
                return room && lines(*room).size() == 1;
            }));
            ASSERT_TRUE(waitFor([&] { return room->headerView->countLabel->text() == "3"; })) << "from entry on";
            ASSERT_TRUE(waitFor([&] { return room->hxChatVc->memberArray.size() == 3; })) << "the server named them";
        }
        base::RunLoop::main().advance(1);
        ASSERT_TRUE(waitFor([&] { return room->headerView->dataArr.size() == 2; }));
        ScreenSteps::settle();
        EXPECT_EQ(rowOf(*room), (std::vector<std::string>{"kovi_16", "kovi_15"}));
        EXPECT_EQ(room->headerView->dataArr, room->qunMemberArr);
        EXPECT_EQ(room->headerView->countLabel->text(), "3");

        window->setRootViewController(nullptr);
        nav.reset();
        room.reset();
        ScreenSteps::settle();
    }
}

TEST_F(QivMainVideoViewControllerTest, AViewerEnteringARoomAsksTheServerWhoIsInItAndKeepsWhomTheChatAlreadyKnows) {
    hostClient = client(*host);
    group = createGroup(*hostClient);
    auto mine = signIn(viewer);
    join(*mine, group);
    server.on("goods", "gethxavatar",
              base::Value{{"state", 1},
                          {"datas", base::Value::array({{{"HX_userName", "kovi_31"}, {"member_nick", "阿青"},
                                                         {"member_avatar", "a31"}}})}}
                  .dump());
    auto room = openViewerRoom(host, group);
    ASSERT_TRUE(waitFor([&] { return !room->hxChatVc->memberArray.empty() && room->qunMemberArr.size() == 1; }));
    EXPECT_EQ(server.lastRequestFor("gethxavatar")->queryValue("HX_userName"), "kovi_31,kovi_15");
    EXPECT_EQ(LiveRoomMessage::nickFromList(room->hxChatVc->memberArray, "kovi_31"), "阿青");
}

TEST_F(QivMainVideoViewControllerTest, TheHostIsAskedBeforeClosingAndAClosedShowEndsEvenWhenTheServerRefuses) {
    struct Case {
        const char* what;
        std::string reply;
    };
    const Case cases[] = {
        {"the server stops the show", R"({"state":1,"datas":"直播已结束"})"},
        {"the server refuses", R"({"state":0,"datas":"该直播已结束"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto mine = signIn(host);
        const std::string group = createGroup(*mine);
        auto room = openHostRoom(show(group));
        server.on("liveshow", "StopShow", Reply::of(c.reply).heldUntilReleased());
        const int exitsBefore = exitGroups;

        ASSERT_TRUE(ui::testing::tap(*room->bottomView->closeBtn));
        auto asked = ui::testing::presentedAlert();
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->title, "温馨提示");
        EXPECT_EQ(asked->message, "您确定要关闭房间吗？");
        EXPECT_EQ(asked->buttons, (std::vector<std::string>{"取消", "关闭"}));
        EXPECT_FALSE(room->bottomView->closeBtn->isUserInteractionEnabled());
        ASSERT_TRUE(ui::testing::tapAlertButton(0));
        EXPECT_TRUE(room->bottomView->closeBtn->isUserInteractionEnabled()) << "取消 keeps the show going";
        EXPECT_FALSE(server.lastRequestFor("StopShow"));

        ASSERT_TRUE(ui::testing::tap(*room->bottomView->closeBtn));
        ASSERT_TRUE(ui::testing::tapAlertButton(1));
        ASSERT_TRUE(waitFor([&] { return server.lastRequestFor("StopShow").has_value(); }));
        EXPECT_EQ(ScreenSteps::huds(), std::vector<std::string>{"正在关闭..."});
        const auto stop = *server.lastRequestFor("StopShow");
        EXPECT_EQ(stop.formValue("key"), "k31");
        EXPECT_EQ(stop.formValue("trace_id"), "820");
        EXPECT_EQ(stop.formValue("stream_id"), kStreamId);
        EXPECT_TRUE(hub->group(group)) << "the group stays until the server answered";
        server.releaseHeld();
        ASSERT_TRUE(waitFor([&] { return ui::testing::topViewController() != room; }));
        EXPECT_FALSE(hub->group(group)) << "the show's group is destroyed";
        EXPECT_EQ(nav->viewControllers().size(), 1u);
        EXPECT_EQ(exitGroups, exitsBefore + 1);
        EXPECT_EQ(endedShows, exitsBefore + 1) << "the feed hears the show has ended";
        EXPECT_TRUE(ScreenSteps::huds().empty());
        server.holdAgain();
        server.clearRequests();
    }
}

TEST_F(QivMainVideoViewControllerTest, AGroupThatWillNotGoIsTriedThreeTimesAndTheHostLeavesAllTheSame) {
    server.on("liveshow", "StopShow", R"({"state":1,"datas":"直播已结束"})");
    struct Case {
        const char* what;
        int failures;
        int asked;
        bool groupGone;
    };
    const Case cases[] = {
        {"two failures, then it goes", 2, 3, true},
        {"it never goes", 5, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto flaky = std::make_shared<FlakyTransport>(im::InProcessTransport::create(hub));
        auto mine = signIn(host, flaky);
        const std::string group = createGroup(*mine);
        auto room = openHostRoom(show(group));
        const int exitsBefore = exitGroups;
        flaky->failNext("destroyGroup", c.failures);
        room->exitStateChangeWithState(0);
        ASSERT_TRUE(waitFor([&] { return ui::testing::topViewController() != room; }));
        EXPECT_EQ(flaky->asked("destroyGroup"), c.asked);
        EXPECT_EQ(!hub->group(group), c.groupGone);
        EXPECT_EQ(exitGroups, exitsBefore + 1);
        EXPECT_EQ(endedShows, exitsBefore + 1);
    }
}

TEST_F(QivMainVideoViewControllerTest, AHostWhoLosesTheNetworkLeavesAtOnceAndStopsTheShowOnceItIsBack) {
    net::Reachability::setScriptedFlags(net::ReachabilityFlags{true, false});
    auto mine = signIn(host);
    const std::string group = createGroup(*mine);
    auto room = openHostRoom(show(group));
    net::Reachability::setScriptedFlags(net::ReachabilityFlags{false, false});
    base::RunLoop::main().advance(1);
    ScreenSteps::settle();
    EXPECT_EQ(ui::testing::hudTexts(), std::vector<std::string>{"网络不可用，即将退出..."});
    EXPECT_EQ(ui::testing::topViewController(), room);
    base::RunLoop::main().advance(1);
    ASSERT_TRUE(waitFor([&] { return ui::testing::topViewController() != room; }));
    EXPECT_EQ(exitGroups, 1);
    EXPECT_EQ(endedShows, 1);
    EXPECT_FALSE(server.lastRequestFor("StopShow"));
    EXPECT_TRUE(hub->group(group)) << "the group is kept";

    // Once the network is back the show is stopped, and its group goes.
    server.on("liveshow", "StopShow", R"({"state":1,"datas":"直播已结束"})");
    net::Reachability::setScriptedFlags(net::ReachabilityFlags{true, false});
    base::RunLoop::main().advance(1);
    ASSERT_TRUE(waitFor([&] { return server.lastRequestFor("StopShow").has_value(); }));
    const auto stop = *server.lastRequestFor("StopShow");
    EXPECT_EQ(stop.formValue("key"), "k31");
    EXPECT_EQ(stop.formValue("trace_id"), "820");
    EXPECT_EQ(stop.formValue("stream_id"), kStreamId);
    ASSERT_TRUE(waitFor([&] { return !hub->group(group); }));
    // Told once only.
    server.clearRequests();
    net::Reachability::setScriptedFlags(net::ReachabilityFlags{false, false});
    base::RunLoop::main().advance(1);
    net::Reachability::setScriptedFlags(net::ReachabilityFlags{true, false});
    base::RunLoop::main().advance(1);
    ScreenSteps::settle();
    EXPECT_FALSE(server.lastRequestFor("StopShow"));
}

TEST_F(QivMainVideoViewControllerTest, AViewerWhoClosesSaysGoodbyeAndLeavesTheGroupASecondLater) {
    auto room = viewerRoom();

    ASSERT_TRUE(ui::testing::tap(*room->bottomView->closeBtn));
    EXPECT_FALSE(ui::testing::presentedAlert()) << "a viewer is not asked";
    ASSERT_TRUE(waitFor([&] { return ear->heard.size() == 2 && lines(*room).size() == 2; }));
    EXPECT_EQ(heardWithState(*ear, "111"), std::vector<std::string>{"我要走了，拜拜~"});
    EXPECT_EQ(lines(*room).back(), "林墨:我要走了，拜拜~");
    EXPECT_TRUE(inGroup(group, "kovi_15")) << "still in the group before the second has passed";
    base::RunLoop::main().advance(1);
    ASSERT_TRUE(waitFor([&] { return ui::testing::topViewController() != room; }));
    EXPECT_FALSE(inGroup(group, "kovi_15"));
    EXPECT_EQ(exitGroups, 1);
    EXPECT_EQ(endedShows, 0) << "a viewer leaving ends no show";
}

// The hall, the feed and a member page keep the last room they opened until
// they open the next: a viewer who left a show and comes back is in its group
// whatever becomes of the first room afterwards.
TEST_F(QivMainVideoViewControllerTest, AViewerWhoComesBackStaysInTheGroupWhenTheRoomLeftBeforeGoes) {
    auto first = viewerRoom();
    ASSERT_TRUE(ui::testing::tap(*first->bottomView->closeBtn));
    base::RunLoop::main().advance(1);
    ASSERT_TRUE(waitFor([&] { return !inGroup(group, "kovi_15"); }));

    join(im::ImClient::shared(), group);
    auto second = openViewerRoom(host, group);
    ASSERT_TRUE(waitFor([&] { return heardWithState(*ear, "222").size() == 2; }));
    std::weak_ptr<QivMainVideoViewController> gone = first;
    first.reset();
    ASSERT_TRUE(waitFor([&] { return gone.expired(); }));
    ScreenSteps::settle();
    base::RunLoop::main().advance(2);
    ScreenSteps::settle();
    EXPECT_TRUE(inGroup(group, "kovi_15"));
    EXPECT_EQ(ui::testing::topViewController(), second);
}

TEST_F(QivMainVideoViewControllerTest, ChatsOfOtherConversationsStayOpenWhenALiveRoomCloses) {
    auto room = viewerRoom();
    // Another tab's chats: one with a member of the room, one of another group.
    const std::string elsewhere = createGroup(*hostClient);
    auto privately = std::make_shared<ChatViewController>();
    privately->initWithChatter(peer->HX_userName, im::ImConversationType::Chat);
    auto otherGroup = std::make_shared<ChatViewController>();
    otherGroup->initWithChatter(elsewhere, im::ImConversationType::GroupChat);
    auto first = std::make_shared<ui::ViewController>();
    first->init();
    auto chats = std::make_shared<ui::NavigationController>();
    chats->initWithRootViewController(first);
    chats->pushViewController(privately, false);
    chats->pushViewController(otherGroup, false);
    ScreenSteps::settle();

    ASSERT_TRUE(ui::testing::tap(*room->bottomView->closeBtn));
    base::RunLoop::main().advance(1);
    ASSERT_TRUE(waitFor([&] { return ui::testing::topViewController() != room; }));
    ScreenSteps::settle();
    EXPECT_EQ(exitGroups, 1);
    EXPECT_EQ(chats->viewControllers().size(), 3u);
    EXPECT_EQ(chats->topViewController(), otherGroup);
}

TEST_F(QivMainVideoViewControllerTest, AViewerWhoseHostEndedTheShowIsTakenBackWithoutAGoodbye) {
    auto room = viewerRoom();
    // Another group going changes nothing.
    const std::string elsewhere = createGroup(*hostClient);
    join(im::ImClient::shared(), elsewhere);
    hub->destroyGroup(elsewhere);
    ScreenSteps::settle();
    EXPECT_EQ(ui::testing::topViewController(), room);

    hub->destroyGroup(group);
    ASSERT_TRUE(waitFor([&] {
        const auto huds = ScreenSteps::huds();
        return std::find(huds.begin(), huds.end(), "直播已结束") != huds.end();
    }));
    EXPECT_EQ(ui::testing::topViewController(), room) << "the viewer reads it in the room";
    base::RunLoop::main().advance(QivMainVideoViewController::kShowEndedSeconds);
    ASSERT_TRUE(waitFor([&] { return ui::testing::topViewController() != room; }));
    EXPECT_TRUE(heardWithState(*ear, "111").empty());

    // The screen that opened the room still holds it; its player plays no more,
    // so no word of a poor network follows the viewer out.
    EXPECT_FALSE(room->plPlayVc);
    base::RunLoop::main().advance(PLPlayerViewController::kPacketTimeout);
    ScreenSteps::settle();
    EXPECT_FALSE(ui::testing::presentedAlert().has_value()) << ui::testing::presentedAlert()->message;
}

TEST_F(QivMainVideoViewControllerTest, AShowEndingUnderAChatFromAMemberPageLeavesEveryScreenWithItsBars) {
    hostClient = client(*host);
    group = createGroup(*hostClient);
    auto mine = signIn(viewer);
    join(*mine, group);
    host->member_groupid = group;
    host->member_live_url = ingest->playURL(kStreamId);

    // 私信 in its tab, the chat with the host, the host's page, the room.
    auto letters = ui::Storyboard::named("PrivateMessage").instantiate("PrivateMessage");
    ASSERT_TRUE(letters);
    auto stack = std::make_shared<ui::NavigationController>();
    stack->initWithRootViewController(letters);
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->init();
    tabs->setViewControllers({stack});
    window->setRootViewController(tabs);
    ScreenSteps::settle();
    auto chat = std::make_shared<ChatViewController>();
    chat->initWithChatter(host->HX_userName, im::ImConversationType::Chat);
    chat->setTitle(host->member_nick);
    stack->pushViewController(chat, false);
    ScreenSteps::settle();
    server.on("friends_home_page", "friends_home", R"({"state":1,"datas":{}})");
    server.on("friends_home_page", "friends_traces", R"({"state":1,"datas":[]})");
    auto page = ScreenDirectory::shared().memberMainPage(host->member_id);
    ASSERT_TRUE(page);
    stack->pushViewController(page, false);
    ScreenSteps::settle();
    auto room =
        std::dynamic_pointer_cast<QivMainVideoViewController>(ScreenDirectory::shared().liveRoom(host, group));
    ASSERT_TRUE(room);
    room->setHidesBottomBarWhenPushed(true);
    stack->pushViewController(room, false);
    ScreenSteps::settle();
    EXPECT_TRUE(stack->isNavigationBarHidden()) << "the room shows the video alone";

    hub->destroyGroup(group);
    base::RunLoop::main().advance(QivMainVideoViewController::kShowEndedSeconds);
    ASSERT_TRUE(waitFor([&] { return stack->topViewController() != room; }));
    ScreenSteps::settle();

    // Back one screen at a time, each with its bar.
    const std::vector<std::shared_ptr<ui::ViewController>> below = {letters, chat, page};
    EXPECT_EQ(stack->viewControllers(), below);
    for (std::size_t shown = below.size(); shown-- > 0;) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(stack->topViewController(), below[shown]);
        EXPECT_FALSE(stack->isNavigationBarHidden());
        if (shown > 0) {
            stack->popViewControllerAnimated(false);
            ScreenSteps::settle();
        }
    }
    EXPECT_EQ(stack->navigationBar()->topItem()->title(), "私信");
    EXPECT_FALSE(tabs->tabBar()->isHidden()) << "the list keeps its tab bar";
}

TEST_F(QivMainVideoViewControllerTest, APlayerThatGivesUpTakesTheViewerOutOfTheRoom) {
    auto room = viewerRoom();
    // Nothing arrives: the player's packet time-out ends playback.
    base::RunLoop::main().advance(PLPlayerViewController::kPacketTimeout);
    ASSERT_TRUE(waitFor([&] { return ui::testing::presentedAlert().has_value(); }));
    auto alert = *ui::testing::presentedAlert();
    EXPECT_EQ(alert.title, "提示");
    EXPECT_EQ(alert.message, "当前网络较差，请更换网络后再次尝试");
    EXPECT_EQ(alert.buttons, std::vector<std::string>{"好的"});
    ScreenSteps::settle();
    EXPECT_EQ(ear->heard.size(), 1u) << "nothing happens before the answer";
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    ASSERT_TRUE(waitFor([&] { return ear->heard.size() == 2; }));
    EXPECT_EQ(heardWithState(*ear, "111"), std::vector<std::string>{"我要走了，拜拜~"});
    base::RunLoop::main().advance(1);
    ASSERT_TRUE(waitFor([&] { return ui::testing::topViewController() != room; }));
}

}  // namespace
}  // namespace kovi::testing
