/*
 * Runs several simulated devices against one shared hub inside a test and keeps what each of them
 * is told. The fixture builds a transport for the wanted link, hands it to a client and registers
 * recorders before login, so what arrives during login is recorded too. Callbacks are awaited by
 * running the main loop, and settling the links comes before reading the recorders. The devices
 * share the fixture's hub and its counting clock, and they are destroyed before the server stops.
 */
#pragma once
// Two (or more) clients on one hub, reached in-process or through a loopback
// HubServer, and a listener that records what it is told.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "services/im/CallManager.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ChatroomManager.hpp"
#include "services/im/ContactManager.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"
#include "services/im/PushManager.hpp"
#include "services/im/hub/ImHub.hpp"
#include "services/im/transport/HubServer.hpp"
#include "services/im/transport/InProcessTransport.hpp"
#include "services/im/transport/TcpTransport.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {

// The parameter of link-parameterised tests. The code below tests only for InProcess, so another
// value added here would be taken as Loopback.
enum class Link { InProcess, Loopback };

// Supplies the suffix of each parameterised test's name. GoogleTest needs these to be unique and
// free of spaces and punctuation.
inline std::string linkName(const ::testing::TestParamInfo<Link>& info) {
    return info.param == Link::InProcess ? "InProcess" : "Loopback";
}

struct Recorder : im::ChatListener {
    std::vector<im::ImMessagePtr> received;
    std::vector<std::pair<im::ImMessagePtr, im::ImErrorOpt>> delivery;
    std::vector<im::ImReceipt> receipts;
    std::vector<im::ImError> rejected;
    // One ordered log for several kinds of callback, so a test can check order across them. Some
    // entries carry details after a colon, such as "accepted:ann".
    std::vector<std::string> events;
    std::vector<im::ImMessagePtr> offline;
    std::vector<std::pair<im::ImGroup, im::ImGroupLeaveReason>> leftGroups;
    std::vector<std::string> friendRequests;
    std::vector<im::ImConnectionState> states;
    std::vector<im::ImMessagePtr> thumbnails;
    // Counts the notifications, not the unread messages.
    int unreadChanges = 0;

    void onMessageReceived(const im::ImMessagePtr& m) override { received.push_back(m); }
    void onDeliveryStateChanged(const im::ImMessagePtr& m, const im::ImErrorOpt& e) override {
        delivery.emplace_back(m, e);
    }
    void onReadReceiptReceived(const im::ImReceipt& r) override { receipts.push_back(r); }
    void onThumbnailDownloadStateChanged(const im::ImMessagePtr& m, const im::ImErrorOpt&) override {
        thumbnails.push_back(m);
    }
    void onServerRejectedMessage(const std::string&, const std::string&, const im::ImError& e) override {
        rejected.push_back(e);
    }
    void onUnreadMessagesCountChanged() override { ++unreadChanges; }
    void onWillReceiveOfflineMessages() override { events.push_back("willOffline"); }
    void onOfflineMessagesReceived(const std::vector<im::ImMessagePtr>& list) override {
        events.push_back("offline");
        // Appends, so the messages of several batches gather here, while `events` gets one
        // "offline" for each batch.
        offline.insert(offline.end(), list.begin(), list.end());
    }
    void onOfflineMessagesFinished(const std::vector<im::ImMessagePtr>&) override { events.push_back("offlineDone"); }
    void onLoginFromOtherDevice() override { events.push_back("otherDevice"); }
    void onRemovedFromServer() override { events.push_back("removed"); }
    void onWillAutoReconnect() override { events.push_back("willReconnect"); }
    void onAutoReconnectFinished(const im::ImErrorOpt& e) override {
        events.push_back(e ? "reconnectFailed" : "reconnected");
    }
    void onConnectionStateChanged(im::ImConnectionState s) override { states.push_back(s); }
    void onLeftGroup(const im::ImGroup& g, im::ImGroupLeaveReason r, const im::ImErrorOpt&) override {
        leftGroups.emplace_back(g, r);
    }
    void onFriendRequestReceived(const std::string& user, const std::optional<std::string>&) override {
        friendRequests.push_back(user);
    }
    void onBuddyAccepted(const std::string& u) override { events.push_back("accepted:" + u); }
    void onBuddyRefused(const std::string& u) override { events.push_back("refused:" + u); }
    // Only the first name of the list is recorded.
    void onBuddyRemovedMe(const std::vector<std::string>& u) override { events.push_back("removedMe:" + u.at(0)); }
    void onBlockedListChanged(const std::vector<std::string>&) override { events.push_back("blockedChanged"); }
    void onJoinGroupApplicationReceived(const std::string& id, const std::string&, const std::string& who,
                                        const std::string&, const im::ImErrorOpt&) override {
        events.push_back("apply:" + id + ":" + who);
    }
    void onRemovedFromChatroom(const im::ImChatroom& room, im::ImChatroomLeaveReason r) override {
        // The reason is written as its enum number: room "r1" left with a reason of value 0 gives
        // "roomRemoved:r1:0".
        events.push_back("roomRemoved:" + room.chatroomId + ":" + std::to_string(static_cast<int>(r)));
    }

    // Matches the whole entry, details included: "accepted" does not find "accepted:ann".
    bool has(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
};

// The three lists grow together, so the same index in each describes the same callback.
struct CallRecorder : im::CallListener {
    std::vector<std::pair<im::ImCallSessionPtr, im::ImCallEndReason>> changes;
    std::vector<im::ImCallStatus> statuses;
    std::vector<im::ImErrorOpt> errors;
    void onCallSessionStatusChanged(const im::ImCallSessionPtr& s, im::ImCallEndReason r,
                                    const im::ImErrorOpt& e) override {
        changes.emplace_back(s, r);
        // Copied at the time of the callback, because the session in `changes` is held by pointer
        // and its status may have moved on when the test looks.
        statuses.push_back(s->status);
        errors.push_back(e);
    }
};

// One simulated device: a client with its own data folder and listeners.
struct Device {
    std::shared_ptr<im::ImClient> client;
    std::shared_ptr<Recorder> chat = std::make_shared<Recorder>();
    std::shared_ptr<CallRecorder> calls = std::make_shared<CallRecorder>();
    std::string user;

    im::ChatManager& chatManager() { return client->chatManager(); }
};

class HubTest : public AppTest {
protected:
    std::shared_ptr<im::ImHub> hub = std::make_shared<im::ImHub>();
    std::unique_ptr<im::HubServer> server;
    // Shared by the clients from makeClient and atomic, so it can be read from different threads.
    std::shared_ptr<std::atomic<std::int64_t>> clock = std::make_shared<std::atomic<std::int64_t>>(1'700'000'000'000);

    void TearDown() override {
        // Clients go while their server still runs, so none of them sees its link drop during the
        // teardown.
        devices_.clear();
        if (server) server->stop();
    }

    std::shared_ptr<im::Transport> transport(Link link) {
        if (link == Link::InProcess) return im::InProcessTransport::create(hub);
        // The server starts with the first loopback device, and later ones connect to the same
        // port.
        if (!server) {
            server = std::make_unique<im::HubServer>(hub);
            EXPECT_TRUE(server->start());
        }
        return im::TcpTransport::create(server->port());
    }

    // A client whose stores live in `folder` under the test home.
    std::shared_ptr<im::ImClient> makeClient(Link link, const std::string& folder) {
        im::ImClient::Options options;
        options.dataDir = env.home() / "Library" / folder;
        options.transport = transport(link);
        auto ticks = clock;
        // Each reading moves the time on by 10 and returns the value before the step:
        // 1700000000000, then 1700000000010. No two readings are equal, even across devices. The
        // lambda owns a share of the counter, so a client may outlive the fixture.
        options.clock = [ticks] { return ticks->fetch_add(10); };
        return std::make_shared<im::ImClient>(std::move(options));
    }

    // Makes a device without logging it in. Pass `folder` to give a second device of the same user
    // its own stores; left empty, the user's name is the folder.
    Device& device(Link link, const std::string& user, const std::string& folder = {}) {
        auto d = std::make_unique<Device>();
        d->user = user;
        d->client = makeClient(link, folder.empty() ? user : folder);
        d->client->chatManager().addListener(d->chat);
        d->client->callManager().addListener(d->calls);
        devices_.push_back(std::move(d));
        // The vector holds pointers, so this reference stays valid when more devices are added.
        return *devices_.back();
    }

    // Creates the account and logs the device in.
    Device& online(Link link, const std::string& user) {
        hub->createAccount(user, "pw-" + user);
        auto& d = device(link, user);
        login(d);
        return d;
    }

    // Expects the account's password to be "pw-" plus the user name, as online() creates it.
    // Returns void because ASSERT macros need it; a failed one leaves only this function, and the
    // caller goes on.
    void login(Device& d) {
        bool done = false;
        im::ImErrorOpt error;
        d.chatManager().login(d.user, "pw-" + d.user, [&](const auto&, const im::ImErrorOpt& e) {
            error = e;
            done = true;
        });
        ASSERT_TRUE(waitFor([&] { return done; }));
        // The description is read only when the assertion fails, so an empty error is never
        // dereferenced.
        ASSERT_FALSE(error) << error->description;
        settle();
    }

    // Runs the main loop while waiting, since the callbacks that make `pred` true are handled
    // there; a plain sleep would hold them up.
    static bool waitFor(const std::function<bool()>& pred, double seconds = 10) {
        return base::RunLoop::main().runUntil(pred, seconds);
    }
    // Lets every reply and event in flight arrive: a synchronous round trip on
    // each link comes back only after everything the hub sent before it.
    void settle() {
        auto& loop = base::RunLoop::main();
        // Handling one event may send a request that causes events on another device, so a single
        // round would not be enough for such chains.
        for (int round = 0; round < 3; ++round) {
            loop.runUntilIdle();
            // Only the round trip matters; the answer is thrown away, whether or not such a room
            // exists.
            for (auto& d : devices_) (void)d->client->chatroomManager().fetchChatroomInfo("-");
            loop.runUntilIdle();
        }
    }

    // Declared last, so it is destroyed before the hub, server and clock above.
    std::vector<std::unique_ptr<Device>> devices_;
};

}  // namespace kovi::testing
