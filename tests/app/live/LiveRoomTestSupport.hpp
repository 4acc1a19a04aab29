#pragma once
// Live rooms on a navigation stack of a key window, against the fake
// marketplace and a messaging hub inside the process: the signed-in member's
// client is the app's, a peer's client stands for another phone in the room,
// and shows publish to an in-process ingest.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/KoviStart.hpp"
#include "app/live/QivMainVideoViewController.hpp"
#include "app/live/QivPushStreamViewController.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/LiveRoomMessage.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"
#include "services/im/hub/ImHub.hpp"
#include "services/im/transport/InProcessTransport.hpp"
#include "services/live/MemoryIngest.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/widgets/WidgetTestSupport.hpp"

namespace kovi::testing {

// Passes every request to the hub, except that it fails the next `n`
// requests of one operation as the hub would refuse them.
class FlakyTransport : public im::Transport {
public:
    explicit FlakyTransport(std::shared_ptr<im::Transport> inner) : inner_(std::move(inner)) {}
    void failNext(std::string op, int n) {
        op_ = std::move(op);
        failures_ = n;
    }
    int asked(const std::string& op) const {
        return static_cast<int>(std::count(asked_.begin(), asked_.end(), op));
    }

    void setHandler(Handler handler) override { inner_->setHandler(std::move(handler)); }
    Reply call(const base::Value& request) override { return inner_->call(request); }
    void callAsync(base::Value request, Done done) override {
        const std::string op = request.value("op", std::string());
        asked_.push_back(op);
        if (op == op_ && failures_ > 0) {
            --failures_;
            base::RunLoop::main().post([done] {
                done(base::Value{{"error", {{"code", 1001}, {"description", "the hub is busy"}}}});
            });
            return;
        }
        inner_->callAsync(std::move(request), std::move(done));
    }
    void fetch(std::string address, std::function<void(base::Result<std::string>)> done) override {
        inner_->fetch(std::move(address), std::move(done));
    }
    void close() override { inner_->close(); }

private:
    std::shared_ptr<im::Transport> inner_;
    std::string op_;
    int failures_ = 0;
    std::vector<std::string> asked_;
};

// What a client in the room hears.
class RoomEar : public im::ChatListener {
public:
    void onMessageReceived(const im::ImMessagePtr& message) override { heard.push_back(message); }
    void onLeftGroup(const im::ImGroup& group, im::ImGroupLeaveReason, const im::ImErrorOpt&) override {
        left.push_back(group.groupId);
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& m : heard) {
            out.push_back(m->messageBodies.empty() ? "" : m->messageBodies.front().text);
        }
        return out;
    }
    std::vector<im::ImMessagePtr> heard;
    std::vector<std::string> left;
};

class LiveRoomTest : public QivTest {
public:
    static constexpr const char* kStreamId = "z1.live.live_31_820";

    LiveRoomTest() {
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->setBackgroundColor(gfx::Color::white());
        window->makeKeyAndVisible();
        kovi::registerScreens();
        QivPushStreamViewController::setIngestForSessions(ingest);
        base::NotificationCenter::defaultCenter().addObserver(this, "ExitGroup",
                                                              [this](const base::Notification&) { ++exitGroups; });
        base::NotificationCenter::defaultCenter().addObserver(this, LiveShowModel::kShowEndedNotification,
                                                              [this](const base::Notification&) { ++endedShows; });
        server.on("goods", "gethxavatar", R"({"state":1,"datas":[]})");
        server.on("liveshow", "LiveStick", R"({"state":1,"datas":"成功"})");
        server.on("member_index", "member_info", hostRecord(12));
    }
    ~LiveRoomTest() override {
        base::NotificationCenter::defaultCenter().removeObserver(this);
        // The rooms go before the clients they use.
        window->setRootViewController(nullptr);
        nav.reset();
        base::RunLoop::main().runUntilIdle();
        im::ImClient::resetShared();
    }

    // A member of the marketplace with a chat account on the hub.
    MemberModelPtr member(int id, const std::string& nick) {
        const std::string user = "kovi_" + std::to_string(id);
        hub->createAccount(user, "pw-" + user);
        static const gfx::Color kShades[] = {gfx::Color::fromRGB(200, 120, 90), gfx::Color::fromRGB(90, 140, 200),
                                             gfx::Color::fromRGB(120, 170, 110)};
        server.onPath("/avatars/" + std::to_string(id) + ".png",
                      Reply::of(pngBytes({40, 40}, kShades[id % 3])).as("image/png"));
        return makeRecord<MemberModel>({{"member_id", id},
                                        {"member_nick", nick},
                                        {"member_avatar", server.baseUrl() + "/avatars/" + std::to_string(id) + ".png"},
                                        {"HX_userName", user},
                                        {"key", "k" + std::to_string(id)},
                                        {"member_rec_dorlo", 12},
                                        {"member_ava_dorlo", 300},
                                        {"member_groupid", ""}});
    }

    // The host's record as the server answers it, with what the host has received.
    std::string hostRecord(int received) const {
        return base::Value{{"state", 1},
                           {"datas",
                            {{"member_id", std::to_string(host->member_id)},
                             {"member_nick", host->member_nick},
                             {"member_avatar", host->member_avatar},
                             {"HX_userName", host->HX_userName},
                             {"member_rec_dorlo", std::to_string(received)},
                             {"member_ava_dorlo", "300"}}}}
            .dump();
    }

    std::shared_ptr<im::ImClient> client(const MemberModel& who, std::shared_ptr<im::Transport> transport = nullptr) {
        im::ImClient::Options options;
        options.dataDir = env.home() / "Library" / who.HX_userName;
        options.transport = transport ? transport : im::InProcessTransport::create(hub);
        auto c = std::make_shared<im::ImClient>(std::move(options));
        bool done = false;
        c->chatManager().login(who.HX_userName, "pw-" + who.HX_userName,
                               [&](const auto&, const im::ImErrorOpt&) { done = true; });
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return done; }));
        return c;
    }

    // The signed-in member, whose client is the app's.
    std::shared_ptr<im::ImClient> signIn(const MemberModelPtr& who, std::shared_ptr<im::Transport> transport = nullptr) {
        DataStore::setCurMember(who);
        auto c = client(*who, std::move(transport));
        im::ImClient::setShared(c);
        return c;
    }

    std::string createGroup(im::ImClient& owner) {
        std::string id;
        owner.groupManager().createGroup("直播间", "", {}, "",
                                         im::ImGroupStyleSetting{im::ImGroupStyle::PublicOpenJoin, 2000},
                                         [&](const std::optional<im::ImGroup>& g, const im::ImErrorOpt&) {
                                             id = g ? g->groupId : "-";
                                         });
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return !id.empty(); }));
        return id;
    }
    void join(im::ImClient& who, const std::string& group) {
        bool done = false;
        who.groupManager().joinPublicGroup(group, [&](const auto&, const im::ImErrorOpt& error) {
            EXPECT_FALSE(error);
            done = true;
        });
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return done; }));
    }
    std::shared_ptr<RoomEar> listen(im::ImClient& who) {
        auto ear = std::make_shared<RoomEar>();
        who.chatManager().addListener(ear);
        ears.push_back(ear);
        return ear;
    }

    LiveShowModelPtr show(const std::string& group) {
        base::Value stream = {{"id", kStreamId}, {"hub", "live"}, {"title", "live_31_820"},
                              {"hosts", {{"publish", {{"rtmp", "127.0.0.1"}}}}}};
        return makeRecord<LiveShowModel>({{"group_id", group}, {"trace_id", 820}, {"streamJson", stream.dump()}});
    }

    std::shared_ptr<QivMainVideoViewController> openHostRoom(const LiveShowModelPtr& liveShow) {
        auto room = std::make_shared<QivMainVideoViewController>();
        room->init();
        room->isPush = QivMainVideoViewController::kHost;
        room->liveM = liveShow;
        room->curM = DataStore::getCurMember();
        room->emGroup = im::ImGroup::groupWithId(liveShow->group_id);
        push(room);
        return room;
    }
    std::shared_ptr<QivMainVideoViewController> openViewerRoom(const MemberModelPtr& host, const std::string& group) {
        host->member_groupid = group;
        host->member_live_url = ingest->playURL(kStreamId);
        auto room = std::dynamic_pointer_cast<QivMainVideoViewController>(ScreenDirectory::shared().liveRoom(host, group));
        push(room);
        return room;
    }
    void push(const std::shared_ptr<ui::ViewController>& room) {
        nav = ui::testing::pushOverFirstScreen(*window, room);
        ScreenSteps::settle();
    }

    // The room chat's message rows as their lines read.
    static std::vector<std::string> lines(QivMainVideoViewController& room) {
        std::vector<std::string> out;
        for (auto& row : room.hxChatVc->dataSource) {
            if (row.isTime || !row.message) continue;
            std::string name = room.hxChatVc->displayNameFor(row);
            if (name.empty()) name = row.username;
            out.push_back(name + ":" + (row.message->messageBodies.empty() ? "" : row.message->messageBodies[0].text));
        }
        return out;
    }

    // A viewer's room on the host's group, the host and a peer in it, the
    // host's client listening; once the viewer's arrival was heard.
    std::shared_ptr<QivMainVideoViewController> viewerRoom() {
        hostClient = client(*host);
        group = createGroup(*hostClient);
        ear = listen(*hostClient);
        auto mine = signIn(viewer);
        join(*mine, group);
        other = client(*peer);
        join(*other, group);
        auto room = openViewerRoom(host, group);
        EXPECT_TRUE(waitFor([&] { return ear->heard.size() == 1 && lines(*room).size() == 1; }));
        return room;
    }

    static bool waitFor(const std::function<bool()>& done, double seconds = 10) {
        return ScreenSteps::waitFor(done, seconds);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<im::ImHub> hub = std::make_shared<im::ImHub>();
    std::shared_ptr<live::MemoryIngest> ingest = std::make_shared<live::MemoryIngest>();
    std::vector<std::shared_ptr<RoomEar>> ears;
    int exitGroups = 0;
    int endedShows = 0;

    MemberModelPtr host = member(31, "阿青");
    MemberModelPtr viewer = member(15, "林墨");
    MemberModelPtr peer = member(16, "周若溪");
    std::shared_ptr<im::ImClient> hostClient;
    std::shared_ptr<im::ImClient> other;
    std::shared_ptr<RoomEar> ear;
    std::string group;
};

}  // namespace kovi::testing
