// Members who register by mail, against the real sandbox over loopback: what
// it "mails" is written to its log, where a person at this machine reads it
// and opens the link in a browser.

#include <gtest/gtest.h>

#include <regex>

#include "app/KoviStart.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/wallet/QivChangePayPwdViewController.hpp"
#include "platform/ui/Window.hpp"
#include "services/im/transport/HubServer.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/model/MemberTestFixture.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/tools/sandbox/SandboxLaunch.hpp"
#include "tests/tools/sandbox/SandboxWire.hpp"

namespace kovi::testing {
namespace {

constexpr const char* kMailSent = "验证邮件已发送，请打开邮件中的链接完成注册";

std::string regexEscaped(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

class SandboxMailTest : public MemberTest {
  protected:
    SandboxMailTest() {
        hub->setAdministratorSecret(sandboxHubSecret());
        hubServer.start();
        origin = launchSandbox(sandbox, {.data = dataDir, .hubPort = hubServer.port()});
        if (!origin.empty()) wire = std::make_unique<SandboxWire>(sandboxPort(origin));
    }

    MemberOutcome<MemberModel::RegisterResult> registerByMail(const std::string& address,
                                                              const std::string& password) {
        return play<MemberModel::RegisterResult>([&](auto& o) {
            MemberModel::registerWithusername(address, "", password, password, "ios", {}, {}, {}, {}, {}, {},
                                              2, o.start(), o.success(), o.failure());
        });
    }
    static std::string textOf(const MemberOutcome<MemberModel::RegisterResult>& outcome) {
        if (outcome.error) return outcome.error->message();
        const auto* text = outcome.result ? std::get_if<std::string>(&*outcome.result) : nullptr;
        return text ? *text : std::string("(a member)");
    }
    MemberOutcome<MemberModelPtr> login(const std::string& name, const std::string& password) {
        return play<MemberModelPtr>([&](auto& o) {
            MemberModel::loginWithusername(name, password, "ios", o.start(), o.success(), o.failure());
        });
    }
    // The path of the next link the sandbox "mails" to `address`.
    std::string mailedLink(const std::string& address) {
        auto line = sandbox->waitFor(
            std::regex("mail to " + regexEscaped(address) + ": open " + regexEscaped(origin) + R"((/\S+))"));
        EXPECT_TRUE(line) << "nothing mailed to " << address;
        return line ? (*line)[1].str() : std::string("/");
    }
    // A page as a browser opens it from a mail: on a connection of its own,
    // the last one having idled out meanwhile.
    std::optional<WireAnswer> open(const std::string& path) {
        return wire->afresh().exchange("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }
    std::optional<WireAnswer> submit(const std::string& path,
                                     const std::vector<std::pair<std::string, std::string>>& form) {
        const auto body = formEncoded(form);
        return wire->afresh().exchange(
            "POST " + path +
            " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
            "Content-Length: " +
            std::to_string(body.size()) + "\r\n\r\n" + body);
    }
    std::size_t membersWithAddress(const std::string& address) const {
        std::size_t count = 0;
        const auto stored = storedSandboxState(dataDir);
        for (const auto& member : stored["members"]) {
            count += member.value("member_email", std::string()) == address;
        }
        return count;
    }
    std::size_t members() const { return storedSandboxState(dataDir)["members"].size(); }

    std::filesystem::path dataDir = env.home() / "sandbox";
    im::HubServer hubServer{hub};
    std::unique_ptr<ChildProcess> sandbox;
    std::string origin;
    std::unique_ptr<SandboxWire> wire;
};

// A registration by mail made its member at once, unconfirmed, and the address
// was then held from its owner; "TWIN@x.com", "twin@X.COM" and the full-width
// "ｔｗｉｎ@x.com" became four members.
TEST_F(SandboxMailTest, AnAddressMakesOneMemberWhateverItsCaseOrWidthOnceItsOwnerOpensTheLink) {
    ASSERT_FALSE(origin.empty());
    const auto before = members();
    // A stranger registers the owner's address first: it waits for its link and holds nothing.
    EXPECT_EQ(textOf(registerByMail("twin@x.com", "stranger-1")), kMailSent);
    const auto strangersLink = mailedLink("twin@x.com");
    EXPECT_EQ(login("twin@x.com", "stranger-1").error, (base::Error{"请先打开验证邮件中的链接完成注册", -1}));
    EXPECT_EQ(members(), before);

    EXPECT_EQ(textOf(registerByMail("TWIN@x.com", "owner-pass")), kMailSent)
        << "the owner registers all the same";
    auto confirmed = open(mailedLink("twin@x.com"));
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(confirmed->status, 200);
    EXPECT_NE(confirmed->headers["content-type"].find("text/html"), std::string::npos)
        << "a page, not an envelope";
    EXPECT_NE(confirmed->body.find("邮箱验证成功"), std::string::npos) << confirmed->body;

    for (const char* twin : {"twin@X.COM", "ｔｗｉｎ@ｘ.ｃｏｍ"}) {
        EXPECT_EQ(textOf(registerByMail(twin, "twin-pass")), "该用户已注册") << twin;
    }
    // The stranger's link went to the owner too: it now says the address is the owner's.
    auto lapsed = open(strangersLink);
    ASSERT_TRUE(lapsed);
    EXPECT_NE(lapsed->body.find("邮箱 twin@x.com 已验证"), std::string::npos) << lapsed->body;
    EXPECT_EQ(membersWithAddress("twin@x.com"), 1u);
    EXPECT_EQ(members(), before + 1);

    for (const char* typed : {"twin@x.com", "ＴＷＩＮ@X.com"}) {
        auto signedIn = login(typed, "owner-pass");
        ASSERT_TRUE(signedIn.result) << typed << ": " << (signedIn.error ? signedIn.error->message() : "");
        EXPECT_EQ((*signedIn.result)->member_email, "twin@x.com");
    }
    EXPECT_EQ(login("twin@x.com", "stranger-1").error, (base::Error{"用户名或密码错误", -1}));
}

// One address made 300 accounts in 3.1 s, each with a chat account.
TEST_F(SandboxMailTest, OneClientRegistersOnlyAFewAccountsAnHour) {
    ASSERT_FALSE(origin.empty());
    const auto before = members();
    int waiting = 0;
    for (int i = 0; i < 14; ++i) {
        const auto answer = textOf(registerByMail("many" + std::to_string(i) + "@kovi.cn", "secret-27"));
        if (answer == kMailSent) {
            ++waiting;
        } else {
            EXPECT_EQ(answer, "注册过于频繁，请稍后再试");
        }
    }
    EXPECT_EQ(waiting, 10);
    EXPECT_EQ(members(), before) << "nobody is a member before opening the link";
}

// A member registered by mail could never set a pay password (the sandbox
// never said the address was confirmed), and a mail to reset a forgotten
// password left nothing in the log a member could act on.
TEST_F(SandboxMailTest, AMailMemberSetsAPayPasswordWithAMailedCodeAndResetsAPasswordByTheMailedLink) {
    ASSERT_FALSE(origin.empty());
    ASSERT_EQ(textOf(registerByMail("Ink@Kovi.cn", "first-pass")), kMailSent);
    auto confirmed = open(mailedLink("ink@kovi.cn"));
    ASSERT_TRUE(confirmed && confirmed->status == 200);
    auto signedIn = login("ink@kovi.cn", "first-pass");
    ASSERT_TRUE(signedIn.result) << (signedIn.error ? signedIn.error->message() : "");
    EXPECT_EQ((*signedIn.result)->member_email_bind, 1);

    // The pay password, on its screen, with the code mailed to the address.
    auto window = ui::makeView<ui::Window>({0, 0, 320, 568});
    window->makeKeyAndVisible();
    kovi::registerScreens();
    auto screen = std::make_shared<QivChangePayPwdViewController>();
    ui::testing::pushOverFirstScreen(*window, screen);
    ScreenSteps::settle();
    ASSERT_EQ(screen->userField->text(), "") << "the member types the account";
    ScreenSteps::typeInto(*screen->userField, "ink@kovi.cn");
    ScreenSteps::tapOn(*screen->codeBt);
    ASSERT_TRUE(
        ScreenSteps::waitFor([] { return ScreenSteps::huds() == std::vector<std::string>{"验证码已发送至您的邮箱，请查收"}; }));
    auto code = sandbox->waitFor(std::regex(R"(mail code for ink@kovi\.cn: (\d{6}))"));
    ASSERT_TRUE(code);
    ScreenSteps::letHudsGo();
    ScreenSteps::typeInto(*screen->codeField, (*code)[1].str());
    ScreenSteps::typeInto(*screen->pwdField, "pay-2468");
    ScreenSteps::typeInto(*screen->confpwdField, "pay-2468");
    ScreenSteps::tapOn(*screen->submitBt);
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return ui::testing::topViewController() != screen; }))
        << "the screen closes once the server took the password";
    bool kept = false;
    const auto stored = storedSandboxState(dataDir);
    for (const auto& member : stored["members"]) {
        kept = kept || (member.value("member_email", std::string()) == "ink@kovi.cn" &&
                        member.contains("paypwd_hash"));
    }
    EXPECT_TRUE(kept);

    // A forgotten password: the mailed link opens a form that sets a new one, once.
    auto mailed = play<std::string>([](auto& o) {
        MemberModel::findPwdByMailWithmember_name("INK@kovi.cn", o.start(), o.success(), o.failure());
    });
    EXPECT_EQ(mailed.result, std::optional<std::string>("如该邮箱已注册，重置密码的邮件已发出，请查收"));
    const auto link = mailedLink("ink@kovi.cn");
    auto form = open(link);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->status, 200);
    EXPECT_NE(form->body.find("name=\"confirm_password\""), std::string::npos) << form->body;
    auto mismatched = submit(link, {{"password", "second-pass"}, {"confirm_password", "second-pas"}});
    ASSERT_TRUE(mismatched);
    EXPECT_NE(mismatched->body.find("两次输入的密码不一致"), std::string::npos) << mismatched->body;
    auto reset = submit(link, {{"password", "second-pass"}, {"confirm_password", "second-pass"}});
    ASSERT_TRUE(reset);
    EXPECT_NE(reset->body.find("密码已重置"), std::string::npos) << reset->body;
    auto again = submit(link, {{"password", "third-pass"}, {"confirm_password", "third-pass"}});
    ASSERT_TRUE(again);
    EXPECT_NE(again->body.find("链接已失效"), std::string::npos) << "a link works once";
    EXPECT_TRUE(login("ink@kovi.cn", "second-pass").result);
    EXPECT_EQ(login("ink@kovi.cn", "first-pass").error, (base::Error{"用户名或密码错误", -1}));
}

}  // namespace
}  // namespace kovi::testing
