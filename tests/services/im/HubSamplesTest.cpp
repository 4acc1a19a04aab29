// A hub started with sample relations (imd's command line): accounts the
// samples name are held for their registration, after which the member finds
// buddies, groups, robots and the requests waiting for an answer.

#include <set>
#include <utility>

#include "services/im/hub/HubSamples.hpp"
#include "tests/services/im/ImTestSupport.hpp"

namespace kovi::testing {
namespace {

class HubSamplesTest : public HubTest {
protected:
    void give(const std::string& option, const std::string& value) {
        auto wrong = im::applySampleOption(*hub, option, value);
        ASSERT_FALSE(wrong) << option << " " << value << ": " << *wrong;
    }

    // Registers through the wire, as the sandbox does, then logs in.
    Device& registered(const std::string& user) {
        auto& d = device(Link::Loopback, user);
        bool done = false;
        im::ImErrorOpt error;
        d.chatManager().registerNewAccount(user, "pw-" + user, [&](const auto&, const auto&, const im::ImErrorOpt& e) {
            error = e;
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; }));
        EXPECT_FALSE(error) << user << ": " << error->description;
        login(d);
        return d;
    }

    static std::set<std::string> buddies(Device& d) {
        std::set<std::string> names;
        for (const auto& buddy : d.client->contactManager().buddyList()) names.insert(buddy.username);
        return names;
    }
};

TEST_F(HubSamplesTest, RegisteredMembersFindTheirBuddiesGroupsRobotsAndWaitingRequests) {
    give("--friends", "kovi_15:kovi_17");
    give("--friends", "kovi_16:kovi_17");
    give("--group", "ink:owner-invites:kovi_15:kovi_17,kovi_16:墨林画友");
    give("--group", "hills:approval:kovi_15::山水同好会: 周末写生");
    give("--group", "oil:open:kovi_17:kovi_15:油画写生团");
    give("--robot", "kovi_robot:小画助手:请选择:如何购买=在作品页点“立即购买”:选地址=付款|如何开店");
    give("--friend-request", "kovi_16:kovi_15:你好，我是周若溪：加个好友吧");
    give("--group-request", "hills:kovi_21:想跟各位学山水");

    auto& linmo = registered("kovi_15");
    auto& ruoxi = registered("kovi_16");
    EXPECT_EQ(buddies(linmo), (std::set<std::string>{"kovi_17"}));
    EXPECT_EQ(buddies(ruoxi), (std::set<std::string>{"kovi_17"}));
    ASSERT_EQ(linmo.chat->friendRequests, std::vector<std::string>{"kovi_16"}) << "the request waited for the login";
    EXPECT_TRUE(ruoxi.chat->friendRequests.empty());
    EXPECT_TRUE(linmo.chat->has("apply:hills:kovi_21")) << "the owner hears of the application";

    std::vector<im::ImGroup> mine;
    bool fetched = false;
    linmo.client->groupManager().fetchMyGroupsList([&](const auto& list, const im::ImErrorOpt&) {
        mine = list;
        fetched = true;
    });
    ASSERT_TRUE(waitFor([&] { return fetched; }));
    std::map<std::string, im::ImGroup> byId;
    for (const auto& group : mine) byId[group.groupId] = group;
    ASSERT_EQ(byId.size(), 3u);
    EXPECT_EQ(byId["ink"].owner, "kovi_15");
    EXPECT_EQ(byId["ink"].occupants, (std::vector<std::string>{"kovi_15", "kovi_17", "kovi_16"}));
    EXPECT_FALSE(byId["ink"].isPublic);
    EXPECT_EQ(byId["hills"].groupSubject, "山水同好会: 周末写生") << "the subject keeps its colons";
    EXPECT_TRUE(byId["hills"].isPublic);
    EXPECT_EQ(byId["oil"].members, std::vector<std::string>{"kovi_15"});

    std::vector<im::ImRobot> robots;
    ruoxi.client->contactManager().fetchRobots([&](const auto& list, const im::ImErrorOpt&) { robots = list; });
    ASSERT_TRUE(waitFor([&] { return !robots.empty(); }));
    EXPECT_EQ(robots[0].nickname, "小画助手");
    // A choice gets the words after its first "=" (colons and "=" kept);
    // anything else gets the menu, which shows the words before it.
    for (const auto& [sent, answer] : {std::pair{"如何购买", "在作品页点“立即购买”:选地址=付款"},
                                       std::pair{"如何开店", "请选择"}}) {
        const auto before = ruoxi.chat->received.size();
        ruoxi.chatManager().sendMessage(ruoxi.chatManager().buildMessage(
            "kovi_robot", {im::ImMessageBody::makeText(sent)}, im::ImMessageType::Chat, false, nullptr));
        ASSERT_TRUE(waitFor([&] { return ruoxi.chat->received.size() > before; })) << sent;
        EXPECT_EQ(ruoxi.chat->received.back()->messageBodies.at(0).text, answer) << sent;
    }
    EXPECT_EQ(ruoxi.chat->received.back()->ext["msgtype"]["choice"]["list"], base::Value({"如何购买", "如何开店"}));

    // The waiting request is a real one: accepting it makes both buddies.
    EXPECT_FALSE(linmo.client->contactManager().acceptFriendRequest("kovi_16"));
    ASSERT_TRUE(waitFor([&] { return ruoxi.chat->has("accepted:kovi_15"); }));
    EXPECT_EQ(buddies(ruoxi), (std::set<std::string>{"kovi_17", "kovi_15"}));
}

TEST_F(HubSamplesTest, AHeldAccountIsOnlyTakenOverByItsRegistration) {
    give("--friends", "kovi_15:kovi_17");
    auto& early = device(Link::InProcess, "kovi_17");
    bool done = false;
    im::ImErrorOpt error;
    early.chatManager().login("kovi_17", "", [&](const auto&, const im::ImErrorOpt& e) {
        error = e;
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_TRUE(error) << "no password opens an account nobody registered";
    EXPECT_EQ(error->code, im::ImErrorCode::AccountNotFound);

    registered("kovi_17");
    auto& again = device(Link::InProcess, "kovi_17b");
    done = false;
    error.reset();
    again.chatManager().registerNewAccount("kovi_17", "another", [&](const auto&, const auto&, const im::ImErrorOpt& e) {
        error = e;
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_TRUE(error) << "a registered account is taken";
    EXPECT_EQ(error->code, im::ImErrorCode::NameTaken);
}

TEST_F(HubSamplesTest, MalformedSamplesAreRefusedWithTheirForm) {
    give("--group", "ink:owner-invites:kovi_15::墨林画友");
    struct Case {
        const char* option;
        const char* value;
    };
    const Case cases[] = {
        {"--friends", "kovi_15"},
        {"--friends", "kovi_15:"},
        {"--friends", ":kovi_15"},
        {"--friends", "kovi_15:kovi_15"},
        {"--group", "ink:open:kovi_16::again"},
        {"--group", "x:secret:kovi_15::subject"},
        {"--group", "x:open:::subject"},
        {"--group", "x:open:kovi_15:"},
        {"--group", "x:open:kovi_15::"},
        {"--robot", "bot:nick:title:"},
        {"--robot", "bot:nick:title"},
        {"--robot", "bot:nick:title:=an answer without its choice"},
        {"--friend-request", "kovi_15:kovi_15:hi"},
        {"--friend-request", "kovi_15"},
        {"--group-request", "nowhere:kovi_16:hi"},
        {"--group-request", "ink:kovi_16:a group that takes no applications"},
        {"--unknown", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(im::applySampleOption(*hub, c.option, c.value)) << c.option << " " << c.value;
    }
    EXPECT_EQ(hub->group("ink")->groupSubject, "墨林画友") << "a group given twice keeps the first";
    EXPECT_FALSE(hub->group("x"));
}

}  // namespace
}  // namespace kovi::testing
