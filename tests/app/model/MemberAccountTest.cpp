/*
 * Covers a member's account from verification codes and passwords to login, registration and
 * logout, against a scripted server and an in-process chat hub. Signing in has two stages: the
 * server's reply yields the member who is stored, then the chat is logged in with the account
 * named in that reply. The tests look at both sides after each outcome, in the stored member and
 * the open chat session. A failed chat login undoes a login but not a registration. Chat accounts
 * must be created on the hub before a login that should succeed.
 */
#include <gtest/gtest.h>

#include <variant>

#include "app/contacts/ApplyViewController.hpp"
#include "tests/app/contacts/PendingRequests.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/Keychain.hpp"
#include "platform/base/UserDefaults.hpp"
#include "platform/ui/TableView.hpp"
#include "tests/app/model/MemberTestFixture.hpp"

namespace {

using kovi::testing::MemberOutcome;
using kovi::testing::pendingFriendRequest;
using kovi::testing::Reply;
using Text = std::string;

class MemberAccountTest : public kovi::testing::MemberTest {
  protected:
    // An earlier session of member 9. Tests store it first to see whether an operation replaces
    // it, clears it or leaves it alone.
    static constexpr const char* kPrevious =
        R"({"member_id":9,"key":"old-key","member_nick":"旧会员","HX_userName":"kovi_9","HX_userPwd":"pw-kovi_9"})";

    // Waits before returning, so callers get a finished outcome holding either a result or an
    // error.
    MemberOutcome<MemberModelPtr> login() {
        MemberOutcome<MemberModelPtr> o;
        MemberModel::loginWithusername("linmo", "secret-pass", "ios", o.start(), o.success(), o.failure());
        wait(o);
        return o;
    }
};

// Each operation is run twice, once accepted and once refused, since the two answers take their
// text from different places.
TEST_F(MemberAccountTest, EachCodeAndPasswordOperationPostsItsFieldsAndPassesItsText) {
    using Call = std::function<void(MemberOutcome<Text>&)>;
    // Only forgetidentifycode and find_password hand on the server's text. The other seven replace
    // it with a fixed one, among them check_paypwd, whose success is the text "true".
    struct Case {
        const char* act;
        const char* op;
        Call call;
        net::FormFields form;
        const char* text;  // what success gets when the server says "服务器的话"
    } cases[] = {
        {"login",
         "registidentifycode",
         [](auto& o) {
             MemberModel::registidentifycodeWithusername("13912345678", o.start(), o.success(), o.failure());
         },
         {{"username", "13912345678"}},
         "已获得验证码"},
        {"login",
         "forgetidentifycode",
         [](auto& o) {
             MemberModel::forgetidentifycodeWithusername("13912345678", o.start(), o.success(), o.failure());
         },
         {{"username", "13912345678"}},
         "服务器的话"},
        {"login",
         "identifycode",
         [](auto& o) {
             MemberModel::identifycodeWithusername("13912345678", o.start(), o.success(), o.failure());
         },
         {{"username", "13912345678"}},
         "已获得验证码"},
        {"login",
         "checkIdentifyCode",
         [](auto& o) {
             // The same code travels as identify_code here but as captcha when a password is set
             // with it, so the field names cannot be shared between these operations.
             MemberModel::checkIdentifyCodeWithusername("13912345678", "4821", o.start(), o.success(),
                                                        o.failure());
         },
         {{"username", "13912345678"}, {"identify_code", "4821"}},
         "验证码正确"},
        {"member_pwd",
         "forget_pwd",
         [](auto& o) {
             MemberModel::forget_pwdWithusername("13912345678", "4821", "new-pass", "new-pass", o.start(),
                                                 o.success(), o.failure());
         },
         {{"username", "13912345678"},
          {"captcha", "4821"},
          {"password", "new-pass"},
          {"confirm_password", "new-pass"}},
         "密码修改成功"},
        {"login",
         "find_password",
         [](auto& o) {
             MemberModel::findPwdByMailWithmember_name("linmo", o.start(), o.success(), o.failure());
         },
         {{"member_name", "linmo"}},
         "服务器的话"},
        {"member_index",
         "modify_pwd",
         [](auto& o) {
             // The empty confirmation differs from the new password and is posted all the same:
             // the model does not compare them before sending.
             MemberModel::modify_pwdWithkey("k15", "old-pass", "new-pass", "", o.start(), o.success(),
                                            o.failure());
         },
         {{"key", "k15"}, {"userpwd", "old-pass"}, {"password", "new-pass"}, {"confirm_password", ""}},
         "密码修改成功"},
        {"member_index",
         "set_paypwd",
         [](auto& o) {
             MemberModel::set_paypwdWithkey("k15", "13912345678", "4821", "246810", "246810", o.start(),
                                            o.success(), o.failure());
         },
         {{"key", "k15"},
          {"username", "13912345678"},
          {"captcha", "4821"},
          {"paypwd", "246810"},
          {"confirm_paypwd", "246810"}},
         "设置支付密码成功"},
        {"member_index",
         "check_paypwd",
         [](auto& o) { MemberModel::check_paypwdWithkey("k15", o.start(), o.success(), o.failure()); },
         {{"key", "k15"}},
         "true"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.op);
        server.on(c.act, c.op, R"({"state":1,"datas":"服务器的话"})");
        MemberOutcome<Text> o;
        c.call(o);
        wait(o);
        ASSERT_TRUE(o.result);
        EXPECT_EQ(*o.result, c.text);
        auto req = server.lastRequest();
        EXPECT_EQ(req.method, "POST");
        EXPECT_EQ(req.act(), c.act);
        EXPECT_EQ(req.op(), c.op);
        EXPECT_EQ(req.form, c.form);

        // Replaces the answer for the same operation. On a refusal the server's text comes through
        // with code -1, also for operations whose success text is fixed.
        server.on(c.act, c.op, R"({"state":0,"datas":"验证码错误"})");
        // A fresh outcome is needed, because the first one is already finished and waiting on it
        // would prove nothing.
        MemberOutcome<Text> refused;
        c.call(refused);
        wait(refused);
        EXPECT_EQ(refused.error, (base::Error{"验证码错误", -1}));
    }
}

TEST_F(MemberAccountTest, LoginStoresTheMemberAndLogsTheChatInWithTheAccountOfTheReply) {
    // Name and password must match those in the login fixture, or the chat stage fails and the
    // login with it.
    hub->createAccount("kovi_15", "hx-secret-15");
    server.on("login", "index", Reply::fixture("app/login_index.json"));
    auto apply = ApplyViewController::shareController();
    // The list loads its kept requests with its table; these come after.
    apply->tableView();
    apply->dataSource = {pendingFriendRequest("kovi_9"),
                         pendingFriendRequest("kovi_8")};
    apply->tableView()->reloadData();
    // Confirms that the two requests are really on show, so that the zero rows at the end mean
    // they were removed.
    ASSERT_EQ(apply->tableView()->numberOfRowsInSection(0), 2);

    auto o = login();
    // The result is an optional holding a pointer, so both layers are checked before it is used.
    ASSERT_TRUE(o.result && *o.result) << (o.error ? o.error->message() : "");
    EXPECT_EQ((*o.result)->member_id, 15);
    EXPECT_EQ((*o.result)->member_nick, "林墨");

    auto req = server.lastRequest();
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.form,
              (net::FormFields{{"username", "linmo"}, {"password", "secret-pass"}, {"client", "ios"}}));

    EXPECT_TRUE(DataStore::isLogin());
    auto stored = DataStore::getCurMember();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->key, "3f9c2e1a7b5d4e60");
    // The chat password is kept with the stored member, not just used for this one login.
    EXPECT_EQ(stored->HX_userPwd, "hx-secret-15");
    EXPECT_EQ(chatUser(), "kovi_15");
    EXPECT_TRUE(chat().isAutoLoginEnabled());
    // The previous account's requests are gone, from the list and the table.
    EXPECT_TRUE(apply->dataSource.empty());
    // Counting the rows as well shows that the table was reloaded, not only its data source
    // emptied.
    EXPECT_EQ(apply->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(MemberAccountTest, LoginWithTheSameChatSessionOpenSucceedsWithoutANewChatLogin) {
    openChat("kovi_15");
    // A fresh chat login with this password would be refused.
    server.on(
        "login", "index",
        R"({"state":1,"datas":{"member_id":15,"key":"k15","HX_userName":"kovi_15","HX_userPwd":"stale"}})");
    // Success here shows that the open session was reused, because the stale password was never
    // put to the hub.
    auto o = login();
    ASSERT_TRUE(o.result && *o.result) << (o.error ? o.error->message() : "");
    EXPECT_TRUE(DataStore::isLogin());
    EXPECT_EQ(chatUser(), "kovi_15");
}

// Callers may rely on neither callback running inside the call, even where the answer is known at
// once.
TEST_F(MemberAccountTest, TheChatLoginAnswersOnALaterTurnEvenWhenItHasNothingToAsk) {
    auto member = makeRecord<MemberModel>(base::Value::parse(R"({"member_id":15,"HX_userName":"kovi_15"})"));
    struct Case {
        const char* what;
        std::string openSession;  // "" for none
        std::string user;
        bool succeeds;
    } cases[] = {
        {"no chat account and no session", "", "", false},
        {"the account's session already open", "kovi_15", "kovi_15", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The order of the rows matters: the first needs no open session, and the second opens one
        // that stays.
        if (!c.openSession.empty()) openChat(c.openSession);
        int successes = 0;
        int failures = 0;
        MemberModel::HX_loginWithUsername(
            c.user, "pw-" + c.user, member, [&](const MemberModelPtr&) { ++successes; },
            [&](const base::Error&) { ++failures; });
        // Checked right after the call and before the loop turns, which is where an immediate
        // answer would be caught.
        EXPECT_EQ(successes + failures, 0);
        ASSERT_TRUE(runUntil([&] { return successes + failures > 0; }));
        // Lets any further callback run, so the exact counts below would reveal a second answer.
        base::RunLoop::main().runUntilIdle();
        EXPECT_EQ(successes, c.succeeds ? 1 : 0);
        EXPECT_EQ(failures, c.succeeds ? 0 : 1);
    }
}

// An open session only spares the chat login when it belongs to the same account. Here kovi_9 is
// logged off first and kovi_15 takes its place.
TEST_F(MemberAccountTest, LoginWhileAnotherAccountsChatIsOpenMovesTheChatToTheNewAccount) {
    openChat("kovi_9");
    hub->createAccount("kovi_15", "hx-secret-15");
    server.on("login", "index", Reply::fixture("app/login_index.json"));
    auto o = login();
    ASSERT_TRUE(o.result && *o.result) << (o.error ? o.error->message() : "");
    EXPECT_EQ(chatUser(), "kovi_15");
    // Asks the hub itself, to make sure the old session was closed and not merely forgotten by the
    // client.
    EXPECT_FALSE(hub->isOnline("kovi_9"));
}

TEST_F(MemberAccountTest, ARefusedChatLoginFailsWithItsCodeAndSignsTheMemberOutAgain) {
    hub->createAccount("kovi_15", "hx-secret-15");
    // An unknown account, a wrong password and a reply with no chat account all end in the same
    // error, so a caller cannot tell them apart by code.
    struct Case {
        const char* name;
        const char* datas;
    } cases[] = {
        {"unknown chat account", R"({"member_id":15,"key":"k15","HX_userName":"kovi_404","HX_userPwd":"x"})"},
        {"wrong chat password",
         R"({"member_id":15,"key":"k15","HX_userName":"kovi_15","HX_userPwd":"wrong"})"},
        {"no chat account", R"({"member_id":15,"key":"k15"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored anew in each round because the failure below clears it. The earlier member does
        // not come back: after a failed chat login nobody is signed in.
        signIn(kPrevious);
        server.on("login", "index", std::string(R"({"state":1,"datas":)") + c.datas + "}");
        auto o = login();
        EXPECT_EQ(o.error, (base::Error{"通信登陆失败", -995}));
        EXPECT_FALSE(DataStore::isLogin());
        EXPECT_FALSE(DataStore::getCurMember());
        // The stored copy has to go as well as the one in memory, or the member could reappear at
        // the next start.
        EXPECT_FALSE(base::Keychain::standard().get("curMember"));
        EXPECT_EQ(chatUser(), "");
    }
}

TEST_F(MemberAccountTest, ALoginReplyWithoutAUsableMemberFailsAndLeavesTheSessionAsItWas) {
    // The account and password are valid, so a failure below can only come from the member data in
    // the reply.
    hub->createAccount("kovi_15", "hx-secret-15");
    // In turn: text instead of a member, a list around the member, an id that is no number, no id,
    // and a negative id. The last three carry a usable chat account, which must not be enough to
    // log in.
    const char* replies[] = {
        R"({"state":1,"datas":"登录成功"})",
        R"({"state":1,"datas":[{"member_id":15}]})",
        R"({"state":1,"datas":{"member_id":"十五","key":"k15","HX_userName":"kovi_15","HX_userPwd":"hx-secret-15"}})",
        R"({"state":1,"datas":{"key":"k15","HX_userName":"kovi_15","HX_userPwd":"hx-secret-15"}})",
        R"({"state":1,"datas":{"member_id":-3,"key":"k15","HX_userName":"kovi_15","HX_userPwd":"hx-secret-15"}})",
    };
    // Stored once for all rounds, since each reply has to leave it untouched. This is the
    // difference from a refused chat login, which happens after the new member has been stored.
    signIn(kPrevious);
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        server.on("login", "index", reply);
        auto o = login();
        ASSERT_TRUE(o.error);
        // The wording is left open here: the message only has to be there, along with code -1.
        EXPECT_EQ(o.error->code, -1);
        EXPECT_FALSE(o.error->message().empty());
        auto stored = DataStore::getCurMember();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->member_id, 9);
        EXPECT_EQ(stored->key, "old-key");
        EXPECT_EQ(chatUser(), "");
    }
}

TEST_F(MemberAccountTest, RefusedBrokenAndUnsentLoginsStoreNothing) {
    // Three ways to fail before a member is read: the server refuses and its text is passed on,
    // the status is 502 and gives -999, or the body is no JSON and gives -1 with a text of the
    // app's own.
    struct Case {
        Reply reply;
        base::Error error;
    } cases[] = {
        {Reply::of(R"({"state":0,"datas":"用户名或密码错误"})"), {"用户名或密码错误", -1}},
        {Reply::of("<html>502 Bad Gateway</html>", 502), {"网络超时，请检查网络", -999}},
        {Reply::of("<html>维护中</html>"), {"网络错误或者json非法", -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.message());
        server.on("login", "index", c.reply);
        auto o = login();
        EXPECT_EQ(o.error, c.error);
        EXPECT_FALSE(DataStore::getCurMember());
        EXPECT_EQ(chatUser(), "");
    }
}

// An absent optional leaves its field out of the form, while an empty string is still sent as an
// empty field, as username and password show.
TEST_F(MemberAccountTest, SocialLoginSendsOnlyTheAccountFieldsItWasGiven) {
    hub->createAccount("kovi_15", "hx-secret-15");
    server.on("login", "third_party_login", Reply::fixture("app/login_index.json"));
    MemberOutcome<MemberModelPtr> o;
    MemberModel::third_party_loginWithusername("", "", "ios", std::nullopt, std::nullopt, "oWx_8f2k",
                                               std::nullopt, std::nullopt, "token-wx", o.start(), o.success(),
                                               o.failure());
    wait(o);
    ASSERT_TRUE(o.result) << (o.error ? o.error->message() : "");
    EXPECT_EQ(server.lastRequest().form,
              (net::FormFields{{"username", ""},
                               {"password", ""},
                               {"client", "ios"},
                               {"member_wx_openid", "oWx_8f2k"},
                               {"access_token", "token-wx"}}));
    EXPECT_TRUE(DataStore::isLogin());
    EXPECT_EQ(chatUser(), "kovi_15");

    // Its chat login fails like the plain login's.
    ASSERT_NO_FATAL_FAILURE(chat().logoff(true, nullptr));
    // Lets the logoff finish first. With kovi_15 still open, the next login would reuse the
    // session and never try the wrong password.
    base::RunLoop::main().runUntilIdle();
    server.on(
        "login", "third_party_login",
        R"({"state":1,"datas":{"member_id":15,"key":"k15","HX_userName":"kovi_15","HX_userPwd":"no"}})");
    MemberOutcome<MemberModelPtr> refused;
    // Now an account of another kind is given, with its user information, and the reply carries a
    // chat password the hub does not accept.
    MemberModel::third_party_loginWithusername("", "", "ios", "QQ-1", R"({"nickname":"墨"})", std::nullopt,
                                               std::nullopt, std::nullopt, "token-qq", refused.start(), refused.success(),
                                               refused.failure());
    wait(refused);
    EXPECT_EQ(refused.error, (base::Error{"通信登陆失败", -995}));
    EXPECT_FALSE(DataStore::isLogin());
}

TEST_F(MemberAccountTest, RegistrationStoresTheMemberAndLogsTheChatInExceptForTypeTwo) {
    using Result = MemberModel::RegisterResult;
    // Only the type varies between the calls, so differences in the outcome come from it, from the
    // server's reply or from the hub's accounts.
    auto registerAs = [&](int type) {
        MemberOutcome<Result> o;
        MemberModel::registerWithusername("13912345678", "4821", "pass-123", "pass-123", "ios", std::nullopt,
                                          std::nullopt, std::nullopt, "sina-77", std::nullopt, std::nullopt, type,
                                          o.start(), o.success(), o.failure());
        wait(o);
        return o;
    };

    server.on("login", "register", R"({"state":1,"datas":"账号已绑定"})");
    auto linked = registerAs(2);
    ASSERT_TRUE(linked.result);
    // The result is a variant: type 2 gives the server's text, type 1 the new member. Testing the
    // alternative first keeps the std::get below from throwing.
    ASSERT_TRUE(std::holds_alternative<std::string>(*linked.result));
    EXPECT_EQ(std::get<std::string>(*linked.result), "账号已绑定");
    // With type 2 nobody is stored and no chat login takes place, as the empty chat user below
    // confirms.
    EXPECT_FALSE(DataStore::getCurMember());
    EXPECT_EQ(server.lastRequest().form, (net::FormFields{{"username", "13912345678"},
                                                          {"captcha", "4821"},
                                                          {"password", "pass-123"},
                                                          {"password_confirm", "pass-123"},
                                                          {"client", "ios"},
                                                          {"member_sinaopenid", "sina-77"},
                                                          {"type", "2"}}));

    EXPECT_EQ(chatUser(), "");

    // The chat refuses the new member's account: the account exists, so the
    // registration stands and the member stays signed in without chat.
    server.on("login", "register", Reply::fixture("app/login_register.json"));
    // The hub has no kovi_27 yet, so the chat stage is bound to fail while the registration itself
    // succeeds.
    auto refused = registerAs(1);
    EXPECT_FALSE(refused.error);
    ASSERT_TRUE(refused.result);
    ASSERT_TRUE(std::holds_alternative<MemberModelPtr>(*refused.result));
    EXPECT_EQ(std::get<MemberModelPtr>(*refused.result)->member_id, 27);
    ASSERT_TRUE(DataStore::getCurMember());
    EXPECT_EQ(DataStore::getCurMember()->member_id, 27);
    EXPECT_EQ(chatUser(), "");
    // Clears the member kept by the previous step, so that the one found after the next
    // registration was stored by it.
    DataStore::removeCurMember();

    // The server's reply is unchanged; with the account now present, the same registration also
    // opens the chat.
    hub->createAccount("kovi_27", "hx-secret-27");
    auto created = registerAs(1);
    ASSERT_TRUE(created.result);
    ASSERT_TRUE(std::holds_alternative<MemberModelPtr>(*created.result));
    EXPECT_EQ(std::get<MemberModelPtr>(*created.result)->member_id, 27);
    EXPECT_EQ(DataStore::getCurMember()->key, "9a8b7c6d5e4f3a21");
    EXPECT_EQ(chatUser(), "kovi_27");

    DataStore::removeCurMember();
    // A reply without a member_id is no usable member, so the registration fails with -1 and
    // stores nothing, as with a login.
    server.on("login", "register", R"({"state":1,"datas":{"member_name":"13912345678"}})");
    auto empty = registerAs(1);
    ASSERT_TRUE(empty.error);
    EXPECT_EQ(empty.error->code, -1);
    EXPECT_FALSE(DataStore::getCurMember());

    server.on("login", "register", R"({"state":0,"datas":"该手机号已注册"})");
    EXPECT_EQ(registerAs(1).error, (base::Error{"该手机号已注册", -1}));
}

// Logout is purely local: the arguments are accepted, but no request reaches the server.
TEST_F(MemberAccountTest, LogoutSendsNothingAndSignsOutOnTheMainLoop) {
    signIn(kPrevious);
    MemberOutcome<Text> o;
    MemberModel::logoutWithusername("linmo", "old-key", "ios", o.start(), o.success(), o.failure());
    // The start block runs within the call, while success comes only on a later turn of the loop.
    EXPECT_EQ(o.starts, 1);
    EXPECT_FALSE(o.done());  // not inside the call
    wait(o);
    EXPECT_EQ(o.result, "成功退出");
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(DataStore::isLogin());
    // The member must be gone from both the defaults and the keychain, so neither can restore the
    // session.
    EXPECT_FALSE(base::UserDefaults::standard().objectForKey("curMember"));
    EXPECT_FALSE(base::Keychain::standard().get("curMember"));
}

}  // namespace
