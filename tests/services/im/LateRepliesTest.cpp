// Replies and events the main loop takes late: a synchronous call's reply is
// used at once, while frames that arrived before it may still wait on the
// main loop. The lists a client keeps (buddies, the blacklist, groups, push
// options) must follow the newest frame, not the last one handled. Here a
// transport holds chosen replies, or the events, until the test lets them go.

#include <mutex>

#include "services/im/Wire.hpp"
#include "tests/services/im/ImTestSupport.hpp"

namespace kovi::testing {
namespace {

using base::Value;

class HoldingTransport : public im::Transport, public std::enable_shared_from_this<HoldingTransport> {
public:
    explicit HoldingTransport(std::shared_ptr<im::Transport> inner) : inner_(std::move(inner)) {}

    // Holds the replies to the operation `op`, or with "events" every event.
    void hold(const std::string& op) {
        std::lock_guard lock(mutex_);
        held_.push_back(op);
    }
    // Hands over what was held, in the order it came, and holds nothing more.
    void release() {
        std::vector<std::function<void()>> waiting;
        {
            std::lock_guard lock(mutex_);
            held_.clear();
            waiting.swap(waiting_);
        }
        for (auto& go : waiting) go();
    }
    std::size_t waiting() {
        std::lock_guard lock(mutex_);
        return waiting_.size();
    }

    void setHandler(Handler handler) override {
        Handler passed = handler;
        if (handler.onEvent) {
            passed.onEvent = [this, onEvent = handler.onEvent](Value event) {
                if (!keep([onEvent, event] { onEvent(event); }, "events")) onEvent(std::move(event));
            };
        }
        inner_->setHandler(std::move(passed));
    }
    Reply call(const Value& request) override { return inner_->call(request); }
    void callAsync(Value request, Done done) override {
        const auto op = im::wire::str(request, "op");
        inner_->callAsync(std::move(request), [weak = weak_from_this(), op, done](Reply reply) {
            auto self = weak.lock();
            if (!self || !self->keep([done, reply] { done(reply); }, op)) done(std::move(reply));
        });
    }
    void fetch(std::string address, std::function<void(base::Result<std::string>)> done) override {
        inner_->fetch(std::move(address), std::move(done));
    }
    void close() override { inner_->close(); }

private:
    bool keep(std::function<void()> go, const std::string& what) {
        std::lock_guard lock(mutex_);
        if (std::find(held_.begin(), held_.end(), what) == held_.end()) return false;
        waiting_.push_back(std::move(go));
        return true;
    }

    std::mutex mutex_;
    std::vector<std::string> held_;
    std::vector<std::function<void()>> waiting_;
    // Last: it goes first, with the threads that call back into the members above.
    std::shared_ptr<im::Transport> inner_;
};

class LateRepliesTest : public HubTest, public ::testing::WithParamInterface<Link> {
protected:
    std::shared_ptr<HoldingTransport> holding;

    // "me", on a link that holds what `held` names from the start (the
    // caches asked for at login included).
    Device& me(const std::vector<std::string>& held = {}) {
        hub->createAccount("me", "pw-me");
        holding = std::make_shared<HoldingTransport>(transport(GetParam()));
        for (const auto& what : held) holding->hold(what);
        im::ImClient::Options options;
        options.dataDir = env.home() / "Library" / "me";
        options.transport = holding;
        auto d = std::make_unique<Device>();
        d->user = "me";
        d->client = std::make_shared<im::ImClient>(std::move(options));
        d->client->chatManager().addListener(d->chat);
        devices_.push_back(std::move(d));
        login(*devices_.back());
        return *devices_.back();
    }
    // Lets the held frames go once they are all in, and everything they cause settle.
    void releaseAfter(std::size_t count) {
        ASSERT_TRUE(waitFor([&] { return holding->waiting() >= count; }));
        holding->release();
        settle();
    }
    static std::vector<std::string> buddyNames(im::ImClient& client) {
        std::vector<std::string> names;
        for (const auto& b : client.contactManager().buddyList()) names.push_back(b.username);
        return names;
    }
    static std::vector<std::string> subjects(const std::vector<im::ImGroup>& groups) {
        std::vector<std::string> out;
        for (const auto& g : groups) out.push_back(g.groupSubject);
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_P(LateRepliesTest, TheBuddiesAskedForAtLoginDoNotUndoAFriendAcceptedMeanwhile) {
    auto& me = this->me({"buddies"});
    auto& ann = online(GetParam(), "ann");
    std::optional<std::vector<im::ImBuddy>> fetched;
    me.client->contactManager().fetchBuddyList([&](const auto& list, const im::ImErrorOpt&) { fetched = list; });
    ASSERT_FALSE(ann.client->contactManager().sendFriendRequest("me", "hi"));
    // Both lists are answered, still empty, and wait.
    ASSERT_TRUE(waitFor([&] { return !me.chat->friendRequests.empty() && holding->waiting() == 2; }));
    ASSERT_FALSE(me.client->contactManager().acceptFriendRequest("ann"));
    EXPECT_EQ(buddyNames(*me.client), std::vector<std::string>{"ann"});

    // The empty lists come last.
    releaseAfter(2);
    EXPECT_EQ(buddyNames(*me.client), std::vector<std::string>{"ann"});
    ASSERT_TRUE(fetched);
    ASSERT_EQ(fetched->size(), 1u);
    EXPECT_EQ(fetched->front().username, "ann");
}

TEST_P(LateRepliesTest, AnOlderEventGivesWayToABuddyRemovedMeanwhile) {
    auto& me = this->me();
    auto& ann = online(GetParam(), "ann");
    ASSERT_FALSE(me.client->contactManager().sendFriendRequest("ann", ""));
    ASSERT_TRUE(waitFor([&] { return !ann.chat->friendRequests.empty(); }));
    holding->hold("events");
    ASSERT_FALSE(ann.client->contactManager().acceptFriendRequest("me"));
    // The acceptance, with a list naming ann, waits; "me" removes ann at once.
    ASSERT_TRUE(waitFor([&] { return holding->waiting() == 1; }));
    ASSERT_FALSE(me.client->contactManager().removeBuddy("ann"));
    EXPECT_TRUE(buddyNames(*me.client).empty());

    releaseAfter(1);
    EXPECT_TRUE(me.chat->has("accepted:ann"));
    EXPECT_TRUE(buddyNames(*me.client).empty());
}

TEST_P(LateRepliesTest, AnOlderBlacklistGivesWayToAnUnblockMadeMeanwhile) {
    auto& me = this->me();
    online(GetParam(), "ann");
    bool blocked = false;
    me.client->contactManager().blockBuddy("ann", [&](const im::ImErrorOpt& e) { blocked = !e; });
    ASSERT_TRUE(waitFor([&] { return blocked; }));
    holding->hold("blocked");
    me.client->contactManager().refresh();
    ASSERT_TRUE(waitFor([&] { return holding->waiting() == 1; }));
    ASSERT_FALSE(me.client->contactManager().unblockBuddy("ann"));

    releaseAfter(1);
    EXPECT_TRUE(me.client->contactManager().blockedList().empty());
}

TEST_P(LateRepliesTest, AnOlderGroupListKeepsTheGroupsJoinedAndLeftMeanwhile) {
    hub->createAccount("ann", "pw-ann");
    for (const char* subject : {"留下的群", "要退的群"}) {
        im::ImGroup group;
        group.groupId = subject == std::string("留下的群") ? "g-stay" : "g-leave";
        group.owner = "ann";
        group.members = {"me"};
        group.groupSubject = subject;
        group.groupSetting = {im::ImGroupStyle::PrivateMemberCanInvite, 200};
        ASSERT_TRUE(hub->addSampleGroup(group));
    }
    auto& me = this->me({"myGroups"});
    auto& ann = online(GetParam(), "ann");

    // Joined through an invitation, answered at once.
    hub->setAutoAcceptInvitations("me", false);
    std::optional<im::ImGroup> made;
    ann.client->groupManager().createGroup("新群", "", {"me"}, "", {im::ImGroupStyle::PrivateMemberCanInvite, 200},
                                           [&](const auto& g, const im::ImErrorOpt&) { made = g; });
    ASSERT_TRUE(waitFor([&] { return made.has_value(); }));
    settle();
    ASSERT_FALSE(me.client->groupManager().acceptInvitation(made->groupId, "ann"));
    // Left, and told so, before the list arrives.
    bool left = false;
    me.client->groupManager().leaveGroup("g-leave", [&](const im::ImErrorOpt& e) { left = !e; });
    ASSERT_TRUE(waitFor([&] { return left; }));
    EXPECT_EQ(subjects(me.client->groupManager().groupList()), (std::vector<std::string>{"新群"}));

    releaseAfter(1);
    EXPECT_EQ(subjects(me.client->groupManager().groupList()), (std::vector<std::string>{"新群", "留下的群"}));
}

TEST_P(LateRepliesTest, OlderPushOptionsGiveWayToANicknameSetMeanwhile) {
    auto& me = this->me({"pushOptions"});
    ASSERT_TRUE(me.client->pushManager().setApnsNickname("小墨"));

    releaseAfter(1);
    EXPECT_EQ(me.client->pushManager().pushOptions().nickname, "小墨");
}

INSTANTIATE_TEST_SUITE_P(Transports, LateRepliesTest, ::testing::Values(Link::InProcess, Link::Loopback), linkName);

}  // namespace
}  // namespace kovi::testing
