// The messaging hub program as a hostile client meets it over loopback: what
// one client address may take of its places, and what texts other members
// are shown.

#include <gtest/gtest.h>

#include "services/im/ImCodes.hpp"
#include "services/im/hub/ImHub.hpp"
#include "services/im/transport/HubServer.hpp"
#include "tests/tools/ImdLaunch.hpp"

namespace kovi::testing {
namespace {

class ImdTest : public AppTest {
  protected:
    void start(std::vector<std::string> arguments) {
        port = launchImd(imd, {.adminSecret = randomSecret(), .arguments = std::move(arguments)});
        ASSERT_GT(port, 0);
    }

    static base::Value login(const std::string& user) {
        return {{"op", "login"}, {"user", user}, {"password", "pw-" + user}, {"device", "phone"}};
    }

    std::unique_ptr<ChildProcess> imd;
    int port = 0;
};

// 520 throwaway accounts registered and signed in from one client, each on a
// connection of its own, once held all 512 places: every further connection,
// a member's included, was closed at once until the client let go.
TEST_F(ImdTest, OneAddressCannotRegisterOrSignInItsWayIntoEveryPlace) {
    constexpr int kSignIns = 600;
    std::vector<std::string> accounts = {"--account", "member:pw-member"};
    for (int i = 0; i < kSignIns; ++i) {
        accounts.push_back("--account");
        accounts.push_back("held-" + std::to_string(i) + ":pw-held-" + std::to_string(i));
    }
    start(accounts);

    HubLink registrar(port);
    int registered = 0;
    for (int i = 0; i < 40; ++i) {
        auto reply = registrar.call(
            {{"op", "register"}, {"user", "throwaway-" + std::to_string(i)}, {"password", "x"}});
        if (HubLink::errorOf(reply) == 0) {
            ++registered;
        } else {
            EXPECT_EQ(HubLink::errorOf(reply), im::ImErrorCode::RateLimited);
        }
    }
    EXPECT_EQ(registered, static_cast<int>(im::ImHub::kRegistrationsPerAddress));
    HubLink elsewhere(port, "127.0.0.2");
    ASSERT_TRUE(elsewhere.connected());
    EXPECT_EQ(HubLink::errorOf(elsewhere.call({{"op", "register"}, {"user", "newcomer"}, {"password", "x"}})),
              0)
        << "another address registers";

    std::vector<std::unique_ptr<HubLink>> links;
    int signedIn = 0;
    for (int i = 0; i < kSignIns; ++i) {
        links.push_back(std::make_unique<HubLink>(port));
        signedIn += HubLink::errorOf(links.back()->call(login("held-" + std::to_string(i)))) == 0;
        // Its warnings are read as they come: a hub writing to a full pipe waits.
        while (imd->readLine(0)) {
        }
    }
    EXPECT_EQ(signedIn, static_cast<int>(im::ImHub::kSignedInPerAddress));

    HubLink member(port, "127.0.0.2");
    ASSERT_TRUE(member.connected());
    EXPECT_EQ(HubLink::errorOf(member.call(login("member"))), 0) << "a member from another address gets in";
    EXPECT_EQ(HubLink::errorOf(member.call({{"op", "myGroups"}})), 0) << "and stays";
}

// With every place signed in, a connection that gave way ended while the
// next one was refused: the hub left its thread unjoined and the program
// ended (std::terminate).
TEST_F(ImdTest, AHubWhoseEveryPlaceIsSignedInRefusesNewcomersAndGoesOn) {
    constexpr int kAddresses = 16;
    const int perAddress = static_cast<int>(im::ImHub::kSignedInPerAddress);
    ASSERT_EQ(kAddresses * perAddress, static_cast<int>(im::HubServer::kMaxConnections));
    std::vector<std::string> accounts;
    for (int i = 0; i < kAddresses * perAddress; ++i) {
        accounts.push_back("--account");
        accounts.push_back("user-" + std::to_string(i) + ":pw-user-" + std::to_string(i));
    }
    start(accounts);
    auto from = [](int address) { return "127.0.1." + std::to_string(address + 1); };
    std::vector<std::unique_ptr<HubLink>> links;
    for (int i = 0; i + 1 < kAddresses * perAddress; ++i) {
        links.push_back(std::make_unique<HubLink>(port, from(i / perAddress).c_str()));
        ASSERT_EQ(HubLink::errorOf(links.back()->call(login("user-" + std::to_string(i)))), 0) << i;
    }
    // The last place: one waiting connection, which gives way to one that signs in.
    HubLink waiting(port, "127.0.2.1");
    ASSERT_TRUE(waiting.connected());
    HubLink last(port, "127.0.2.2");
    ASSERT_EQ(HubLink::errorOf(last.call(login("user-" + std::to_string(kAddresses * perAddress - 1)))), 0);
    EXPECT_EQ(HubLink::errorOf(waiting.call({{"op", "attachmentBase"}})), -1) << "it gave way";

    // Newcomers are refused, while the one that gave way ends.
    int refused = 0;
    for (int i = 0; i < 200; ++i) {
        HubLink newcomer(port, "127.0.2.3");
        refused += HubLink::errorOf(newcomer.call({{"op", "attachmentBase"}})) == -1;
        // Its warnings are read as they come: a hub writing to a full pipe waits.
        while (imd->readLine(0)) {
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_EQ(imd->wait(0), -1) << "the hub still runs";
    EXPECT_EQ(HubLink::errorOf(last.call({{"op", "myGroups"}})), 0) << "and serves those signed in";
}

// Group names and push nicknames holding a NUL or a right-to-left override
// were kept and shown to every member in the lists of groups.
TEST_F(ImdTest, GroupSubjectsDescriptionsAndPushNicknamesKeepNoControlCharacters) {
    start({"--account", "owner:pw-owner", "--account", "reader:pw-reader"});
    HubLink owner(port);
    ASSERT_EQ(HubLink::errorOf(owner.call(login("owner"))), 0);
    auto group = [](const std::string& subject, const std::string& description) {
        return base::Value{{"op", "createGroup"},
                           {"subject", subject},
                           {"description", description},
                           {"invitees", base::Value::array()},
                           {"style", 3},
                           {"max", 200}};
    };
    auto created = owner.call(group("山水画友", "周末写生\n欢迎加入"));
    ASSERT_EQ(HubLink::errorOf(created), 0) << "a description keeps its line breaks";
    const auto id = (*created)["group"].value("id", std::string());

    const struct {
        const char* what;
        std::string text;
    } controls[] = {
        {"a NUL", std::string("山水\0画友", 13)},
        {"a right-to-left override", "\u202E友画水山"},
        {"an isolate", "山水\u2067画友"},
        {"an escape", "山水\x1b[2J"},
        {"a C1 control", "山水\u0085画友"},
        {"a line separator", "山水\u2028画友"},
        {"a tab", "山水\t画友"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HubLink::errorOf(owner.call(group(c.text, ""))), im::ImErrorCode::InvalidArgument)
            << "subject";
        EXPECT_EQ(HubLink::errorOf(owner.call(group("画友", c.text))), im::ImErrorCode::InvalidArgument)
            << "description";
        EXPECT_EQ(HubLink::errorOf(owner.call({{"op", "changeSubject"}, {"id", id}, {"subject", c.text}})),
                  im::ImErrorCode::InvalidArgument)
            << "new subject";
        EXPECT_EQ(HubLink::errorOf(owner.call({{"op", "setPushNickname"}, {"nickname", c.text}})),
                  im::ImErrorCode::InvalidArgument)
            << "push nickname";
    }
    EXPECT_EQ(HubLink::errorOf(owner.call({{"op", "setPushNickname"}, {"nickname", "林墨 Lín"}})), 0);

    HubLink reader(port);
    ASSERT_EQ(HubLink::errorOf(reader.call(login("reader"))), 0);
    auto listed = reader.call({{"op", "publicGroups"}, {"cursor", ""}, {"size", 20}});
    ASSERT_EQ(HubLink::errorOf(listed), 0);
    ASSERT_EQ((*listed)["list"].size(), 1u) << listed->dump();
    EXPECT_EQ((*listed)["list"][0].value("subject", std::string()), "山水画友");
}

}  // namespace
}  // namespace kovi::testing
