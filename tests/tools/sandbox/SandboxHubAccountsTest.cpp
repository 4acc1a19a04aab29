// Members' chat accounts at the real messaging hub program, which the real
// sandbox opens with the administrator secret the two were started with: a
// client that registers a member's chat name at the hub first never holds
// that member's account.

#include <gtest/gtest.h>

#include <regex>

#include "services/im/ImCodes.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/tools/ImdLaunch.hpp"
#include "tests/tools/sandbox/SandboxLaunch.hpp"
#include "tests/tools/sandbox/SandboxWire.hpp"

namespace kovi::testing {
namespace {

class SandboxHubAccountsTest : public AppTest {
  protected:
    static base::Value chatLogin(const std::string& user, const std::string& password) {
        return {{"op", "login"}, {"user", user}, {"password", password}, {"device", "phone"}};
    }
    static base::Value chatRegistration(const std::string& user) {
        return {{"op", "register"}, {"user", user}, {"password", kStrangers}};
    }

    // A new member by mobile number, with the SMS code from the sandbox's log; the member's record.
    base::Value registerMember(const std::string& mobile) {
        auto sent = wire->post("login", "registidentifycode", {{"username", mobile}});
        EXPECT_TRUE(sent && sent->state() == 1);
        auto line = sandbox->waitFor(std::regex("SMS code for " + mobile + ": (\\d{6})"));
        EXPECT_TRUE(line);
        auto registered = wire->post("login", "register",
                                     {{"username", mobile},
                                      {"captcha", line ? (*line)[1].str() : ""},
                                      {"password", "secret-27"},
                                      {"password_confirm", "secret-27"},
                                      {"client", "ios"},
                                      {"type", "1"}});
        EXPECT_TRUE(registered && registered->state() == 1) << (registered ? registered->body : "no answer");
        return registered ? registered->datas() : base::Value();
    }

    // Whether the member's chat account takes the member's password and refuses the stranger's.
    void expectTheMembersAlone(const base::Value& member) {
        const auto user = member.value("HX_userName", std::string());
        HubLink own(hubPort);
        EXPECT_EQ(HubLink::errorOf(own.call(chatLogin(user, member.value("HX_userPwd", std::string())))), 0)
            << user << ": the password the sandbox handed the member";
        HubLink strangers(hubPort, "127.0.0.2");
        EXPECT_EQ(HubLink::errorOf(strangers.call(chatLogin(user, kStrangers))),
                  im::ImErrorCode::BadCredentials)
            << user;
    }

    static constexpr const char* kStrangers = "the-strangers-own";
    std::unique_ptr<ChildProcess> imd;
    std::unique_ptr<ChildProcess> sandbox;
    std::unique_ptr<SandboxWire> wire;
    int hubPort = 0;
};

// The sandbox took the hub's "name taken" as its own account opened, and handed
// the member a chat password the hub refused while the stranger signed in.
TEST_F(SandboxHubAccountsTest, ANameAStrangerRegisteredFirstNeverBecomesAMembersChatAccount) {
    hubPort =
        launchImd(imd, {.adminSecret = sandboxHubSecret(), .arguments = {"--friends", "kovi_16:kovi_17"}});
    ASSERT_GT(hubPort, 0);
    HubLink stranger(hubPort, "127.0.0.2");
    // Before the sandbox starts: linmo's name, and zhouruoxi's, held for the sandbox by a sample relation.
    ASSERT_EQ(HubLink::errorOf(stranger.call(chatRegistration("kovi_15"))), 0);
    EXPECT_EQ(HubLink::errorOf(stranger.call(chatRegistration("kovi_16"))), im::ImErrorCode::NameTaken);

    const auto origin = launchSandbox(sandbox, {.data = env.home() / "sandbox", .hubPort = hubPort});
    ASSERT_FALSE(origin.empty());
    wire = std::make_unique<SandboxWire>(sandboxPort(origin));
    for (const char* login : {"linmo", "zhouruoxi"}) {
        SCOPED_TRACE(login);
        auto signedIn = wire->post("login", "index", {{"username", login}, {"password", "kovi2016"}});
        ASSERT_TRUE(signedIn && signedIn->state() == 1);
        expectTheMembersAlone(signedIn->datas());
    }
    auto ruoxi = wire->post("login", "index", {{"username", "zhouruoxi"}, {"password", "kovi2016"}});
    EXPECT_EQ(ruoxi->datas().value("HX_userName", std::string()), "kovi_16") << "a held name is the member's";

    // A new member's chat name is "kovi_" and the next number: a stranger registers it first.
    const auto first = registerMember("13912340001");
    const auto next = std::stoi(first.value("member_id", std::string("0"))) + 1;
    ASSERT_EQ(HubLink::errorOf(stranger.call(chatRegistration("kovi_" + std::to_string(next)))), 0);
    const auto second = registerMember("13912340002");
    ASSERT_EQ(second.value("member_id", std::string()), std::to_string(next));
    EXPECT_NE(second.value("HX_userName", std::string()), "kovi_" + std::to_string(next));
    expectTheMembersAlone(first);
    expectTheMembersAlone(second);
}

}  // namespace
}  // namespace kovi::testing
