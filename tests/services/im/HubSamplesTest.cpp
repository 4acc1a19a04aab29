// A hub started with sample relations (imd's command line): accounts the
// samples name are held for the administrator to open, after which the member
// finds buddies, groups, robots and the requests waiting for an answer.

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

    // Opened through the wire by the administrator, as the sandbox does, then logs in.
    Device& registered(const std::string& user) {
        hub->setAdministratorSecret(kSecret);
        auto admin = transport(Link::Loopback);
        auto reply = admin->call(
            {{"op", "adminRegister"}, {"secret", kSecret}, {"user", user}, {"password", "pw-" + user}});
        EXPECT_TRUE(reply && !reply.value().contains("error"))
            << user << ": " << (reply ? reply.value().dump() : "no reply");
        auto& d = device(Link::Loopback, user);
        login(d);
        return d;
    }
    // A client's own registration: the error, or nothing.
    im::ImErrorOpt clientRegistration(const std::string& user, const std::string& password) {
        auto& d = device(Link::InProcess, user + "-client");
        bool done = false;
        im::ImErrorOpt error;
        d.chatManager().registerNewAccount(user, password, [&](const auto&, const auto&, const im::ImErrorOpt& e) {
            error = e;
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return error;
    }

    static constexpr const char* kSecret = "a-secret-for-this-test";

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

// A client's own registration took over a held account with all its
// relations: whoever registered a member's name first was that member.
TEST_F(HubSamplesTest, AHeldAccountIsOpenedByTheAdministratorAloneAndKeptFromClientsRegistrations) {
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

    auto taken = clientRegistration("kovi_17", "a-strangers");
    ASSERT_TRUE(taken) << "a held name is not for a client to take";
    EXPECT_EQ(taken->code, im::ImErrorCode::NameTaken);

    auto& opened = registered("kovi_17");
    EXPECT_EQ(buddies(opened), (std::set<std::string>{"kovi_15"}));
    taken = clientRegistration("kovi_17", "another");
    ASSERT_TRUE(taken) << "an opened account is taken";
    EXPECT_EQ(taken->code, im::ImErrorCode::NameTaken);

    // The administrator opens its own account again (a sandbox started anew): it stays as it is.
    hub->setAdministratorSecret(kSecret);
    auto admin = transport(Link::InProcess);
    auto again = admin->call(
        {{"op", "adminRegister"}, {"secret", kSecret}, {"user", "kovi_17"}, {"password", "pw-kovi_17"}});
    EXPECT_TRUE(again && !again.value().contains("error"));
    auto& later = device(Link::InProcess, "kovi_17", "kovi_17-later");
    login(later);
    EXPECT_EQ(buddies(later), (std::set<std::string>{"kovi_15"}));
    auto forged =
        admin->call({{"op", "adminRegister"}, {"secret", "a-guess"}, {"user", "kovi_99"}, {"password", "x"}});
    ASSERT_TRUE(forged && forged.value().contains("error"));
    EXPECT_EQ(forged.value()["error"].value("code", 0), im::ImErrorCode::PermissionDenied);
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
