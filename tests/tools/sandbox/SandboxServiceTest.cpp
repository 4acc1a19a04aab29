// The sandbox's door and operations in the test's own process, on a fresh
// sample state in memory: the numbers it takes, the answers it keeps, the
// session key as the only word on who the member is, codes that wear out,
// mail addresses confirmed by a link or a code, stock that sells out, the order it
// signs for Alipay, the address book, the pages around orders, and the
// pictures it keeps.

#include <gtest/gtest.h>
#include <time.h>

#include <functional>
#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "platform/base/Base64.hpp"
#include "tools/sandbox/ChinaTime.hpp"
#include "tools/sandbox/Numbers.hpp"
#include "tools/sandbox/Pictures.hpp"
#include "tests/tools/sandbox/SandboxInProcess.hpp"
#include "tools/sandbox/Registry.hpp"
#include "tools/sandbox/Service.hpp"
#include "tools/sandbox/State.hpp"
#include "tools/sandbox/operations/Operations.hpp"

namespace kovi::testing {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Sends requests straight to the sandbox's service and checks the reply, the records behind it and
// the messages it announces. Most tests sign in for a session key, call an operation by act and
// op, and then read the effect back through another operation or from the state. Codes and mailed
// links are picked out of the announced messages, so a code has to be asked for before it can be
// used. Tests about limits name the client address themselves and put a recording function in
// place of the wait. Three plain tests at the start, middle and end check number reading, held
// answers and drawn pictures without the service.
class SandboxServiceTest : public SandboxInProcessTest {
protected:
    Reply post(const std::string& act, const std::string& op, const Fields& fields) {
        return call("POST", act, op, fields);
    }
    Reply get(const std::string& act, const std::string& op, const Fields& fields) { return call("GET", act, op, fields); }
    // A POST from the client at `client`.
    Reply postFrom(const std::string& client, const std::string& act, const std::string& op,
                   const Fields& fields) {
        // Built by hand because the limits on guesses and codes depend on the client address,
        // which the other helpers do not take.
        sandbox::Request request;
        request.method = "POST";
        request.act = act;
        request.op = op;
        request.client = client;
        // The parameters are a map, so where a name appears twice in the fields the later value
        // wins.
        for (const auto& [name, value] : fields) request.params[name] = value;
        auto envelope = base::Value::parse(service->api(request).body, nullptr, false);
        // The status is set to 200 here and does not come from the service, so callers judge the
        // reply by its state and datas.
        return {200, envelope.value("state", -1), envelope.value("datas", base::Value())};
    }

    // The code the sandbox last "sent" to `account`.
    std::string lastCode(const std::string& account) const {
        // The account goes into the pattern as it is, so the dot of a mail address matches any
        // character. The pattern has no anchor and therefore also finds the longer message that
        // announces a mailed code.
        const std::regex sent("code for " + account + ": (\\d{6})");
        // Goes from the newest message back, so after several codes for one account the last one
        // is returned.
        for (auto it = announced.rbegin(); it != announced.rend(); ++it) {
            std::smatch m;
            if (std::regex_search(*it, m, sent)) return m[1].str();
        }
        // With no code announced the caller gets "", which a length check or the operation that
        // takes the code then turns into a failure.
        return "";
    }
};

TEST(SandboxNumbersTest, IntegersAndAmountsAreReadWhole) {
    struct IntegerCase {
        const char* text;
        std::optional<long long> value;
    };
    // Text is read as a whole or not at all: a sign without need, a blank, an exponent, a leading
    // zero or trailing letters give no value. "-0" is accepted as 0, and twenty digits are refused
    // instead of wrapping around.
    for (const auto& c : std::vector<IntegerCase>{{"12", 12},          {"-3", -3},   {"0", 0},  {"1.5", {}},
                                                  {"10abc", {}},       {"1e1", {}},  {"", {}},  {"+1", {}},
                                                  {" 1", {}},          {"99999999999999999999", {}},
                                                  {"010", {}},         {"-01", {}},  {"00", {}}, {"-0", 0}}) {
        EXPECT_EQ(sandbox::integerOf(c.text, -100, 100), c.value) << c.text;
    }
    // 101 is well written and lies one past the upper bound, so the range alone refuses it.
    EXPECT_EQ(sandbox::integerOf("101", -100, 100), std::nullopt) << "out of range";
    // Amounts become whole fen, a hundred to the yuan, so "12.50" is 1250. A third decimal such as
    // in "0.005" has no fen to stand for and is refused, not rounded.
    EXPECT_EQ(sandbox::fenOf("12.50"), 1250);
    EXPECT_EQ(sandbox::fenOf("0.005"), std::nullopt);
    EXPECT_EQ(sandbox::fenOf("0.50"), 50);
    EXPECT_EQ(sandbox::fenOf("010"), std::nullopt) << "a leading zero";
    EXPECT_EQ(sandbox::fenOf("00.50"), std::nullopt) << "a leading zero";
    // One fen more than a hundred million yuan.
    EXPECT_EQ(sandbox::fenOf("100000000.01"), std::nullopt) << "past the cap";
    EXPECT_EQ(sandbox::yuanText(1250), "12.50");
    // Records may hold an amount as text or as a number, and both have to give the same fen.
    EXPECT_EQ(sandbox::storedFen(base::Value{{"a", "1024.50"}, {"b", 19.99}, {"c", "junk"}}, "a"), 102450);
    // In floating point 19.99 times 100 comes out just below 1999, so cutting off the fraction
    // would give 1998; the value has to be rounded.
    EXPECT_EQ(sandbox::storedFen(base::Value{{"b", 19.99}}, "b"), 1999);
    // Unreadable stored text counts as 0, unlike a request's amount, which yields no value.
    EXPECT_EQ(sandbox::storedFen(base::Value{{"c", "junk"}}, "c"), 0);

    struct PageCase {
        const char* curpage;
        long long page;  // 0: refused
    };
    // Well-written numbers are brought into range: "0" and "-7" become page 1, and digits too many
    // for 64 bits become the largest page. Badly written text such as "2abc", "02" or a lone minus
    // is refused. An absent page means the first.
    for (const auto& c : std::vector<PageCase>{{"", 1},
                                               {"3", 3},
                                               {"0", 1},
                                               {"-7", 1},
                                               {"9223372036854775807", sandbox::kMaxPage},
                                               {"99999999999999999999999", sandbox::kMaxPage},
                                               {"2abc", 0},
                                               {"02", 0},
                                               {"-", 0}}) {
        sandbox::Request request;
        request.params["curpage"] = c.curpage;
        // 0 can mark a refusal in the table because page numbers below 1 are raised to 1, so it is
        // no possible result.
        if (c.page == 0) {
            EXPECT_THROW(request.page(), sandbox::BadParameter) << c.curpage;
        } else {
            EXPECT_EQ(request.page(), c.page) << c.curpage;
        }
    }
}

TEST_F(SandboxServiceTest, AKeptAnswerIsNeverOlderThanTheLastChange) {
    auto praises = [&] {
        auto reply = get("goods", "goods_info", {{"goods_id", "20511"}});
        return reply.datas.value("goods_praise_num", std::string());
    };
    const auto before = praises();
    // A second read of the same page before anything changes, where an answer kept from the first
    // read may be given back.
    EXPECT_EQ(praises(), before);
    const auto key = signIn("zhouruoxi");
    EXPECT_EQ(post("member_index", "member_attitudes", {{"key", key}, {"goods_id", "20511"}, {"is_praise", "1"}}).state, 1);
    // The same request once more: an answer kept from before the praise would still show the old
    // count.
    EXPECT_EQ(praises(), std::to_string(std::stoll(before) + 1));
}

// goods_info?member_id=N once told anyone what member N favorited, praised or bought.
TEST_F(SandboxServiceTest, TheMembersOwnMarksComeFromTheSessionKeyOnly) {
    const auto key = signIn("linmo");
    // linmo gets a favorite and a praise first, so the cases below have marks that could show up
    // where they should not.
    ASSERT_EQ(post("member_favorites", "favorites_add", {{"key", key}, {"goods_id", "20511"}}).state, 1);
    ASSERT_EQ(post("member_index", "member_attitudes", {{"key", key}, {"goods_id", "20511"}, {"is_praise", "1"}}).state, 1);
    struct Case {
        const char* what;
        Fields fields;
        const char* favorite;
        const char* praise;
    };
    // "0" and "-1" are what a visitor without a session sees. The last case names member 16 beside
    // linmo's key and still gets linmo's marks, so the id has no say once there is a key, nor
    // without one.
    const std::vector<Case> cases = {
        {"the member's id without a key", {{"goods_id", "20511"}, {"member_id", "15"}}, "0", "-1"},
        {"a forged key", {{"goods_id", "20511"}, {"member_id", "15"}, {"key", "forged"}}, "0", "-1"},
        {"the member's own key", {{"goods_id", "20511"}, {"key", key}}, "1", "1"},
        {"the member's key with another id", {{"goods_id", "20511"}, {"member_id", "16"}, {"key", key}}, "1", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto reply = get("paintings", "paintings_info", c.fields);
        ASSERT_EQ(reply.state, 1);
        EXPECT_EQ(reply.datas.value("is_favorites", std::string()), c.favorite);
        EXPECT_EQ(reply.datas.value("praise_state", std::string()), c.praise);
    }
}

TEST_F(SandboxServiceTest, AResetCodeIsSpentAfterItsTriesAndCodesCannotBeAskedForAtWill) {
    const std::string mobile = "13800000000";
    ASSERT_EQ(post("login", "forgetidentifycode", {{"username", mobile}}).state, 1);
    const auto code = lastCode(mobile);
    ASSERT_EQ(code.size(), 6u);
    // Picks a guess that is certain to be wrong, even if the code drawn happens to be 000000.
    const std::string wrong = code == "000000" ? "111111" : "000000";
    auto reset = [&](const std::string& captcha) {
        return post("member_pwd", "forget_pwd",
                    {{"username", mobile}, {"captcha", captcha}, {"password", "new-pass-1"}, {"confirm_password", "new-pass-1"}})
            .text();
    };
    EXPECT_EQ(reset(wrong), "验证码错误");
    EXPECT_EQ(reset(wrong), "验证码错误");
    EXPECT_EQ(reset(wrong), "验证码错误");
    // The right code gets the very text of a wrong one, so the reply does not tell that the code
    // was right but spent.
    EXPECT_EQ(reset(code), "验证码错误") << "three wrong guesses spend the code";
    // Asking again at once is refused too; otherwise a fresh code after every three guesses would
    // make the limit on tries worthless.
    EXPECT_EQ(post("login", "forgetidentifycode", {{"username", mobile}}).text(), "验证码发送过于频繁，请稍后再试");
    // Every account's codes together are limited too.
    int refused = 0;
    // Thirty different numbers, 13900001000 to 13900001029, so the pause between two codes for one
    // account cannot be what refuses them.
    for (int i = 0; i < 30; ++i) {
        auto reply = post("login", "registidentifycode", {{"username", "1390000" + std::to_string(1000 + i)}});
        // The comparison counts as 0 or 1, so this adds up the refusals.
        refused += reply.state == 0 && reply.text() == "验证码发送过于频繁，请稍后再试";
    }
    EXPECT_GT(refused, 0);
}

// One budget of codes for every account once let 18 anonymous requests lock
// every member out of resets for a minute.
TEST_F(SandboxServiceTest, CodesAreBudgetedPerClientAddressSoOneClientLocksNobodyElseOut) {
    auto ask = [&](const std::string& client, const std::string& op, const std::string& account) {
        sandbox::Request request;
        request.method = "POST";
        request.act = "login";
        request.op = op;
        request.client = client;
        request.params["username"] = account;
        // Returns the datas as JSON text, which is why the expected strings below carry quotation
        // marks of their own.
        return base::Value::parse(service->api(request).body, nullptr, false).value("datas", base::Value()).dump();
    };
    int sent = 0;
    for (int i = 0; i < 20; ++i) sent += ask("10.0.0.66", "registidentifycode", "1390000" + std::to_string(1000 + i)) == "\"验证码已发送\"";
    // Together with the next line this asks for a limit somewhere between 1 and 19, so the budget
    // can be changed without touching the test.
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, 20) << "a client's own budget runs out";
    // This client spent its budget on registration codes and is now refused a reset code, so both
    // kinds draw on the same budget.
    EXPECT_EQ(ask("10.0.0.66", "forgetidentifycode", "13800000000"), "\"验证码发送过于频繁，请稍后再试\"");
    EXPECT_EQ(ask("127.0.0.1", "forgetidentifycode", "13800000000"), "\"验证码已发送\"") << "another client still gets its code";
    EXPECT_EQ(ask("127.0.0.1", "registidentifycode", "13900009999"), "\"验证码已发送\"");
}

// Passwords and pay passwords once took unlimited guesses; then five wrong
// sign-in guesses locked out the right password for a minute.
TEST_F(SandboxServiceTest, WrongSignInGuessesHoldTheAnswerBackAndTheRightPasswordStillPasses) {
    std::vector<double> held;
    // Records the seconds instead of sleeping, so the test sees each wait without spending the
    // time.
    services.waitHeld = [&](double seconds) { held.push_back(seconds); };
    auto login = [&](const std::string& password) {
        return post("login", "index", {{"username", "linmo"}, {"password", password}});
    };
    for (int i = 0; i < 5; ++i) EXPECT_EQ(login("guess-" + std::to_string(i)).text(), "用户名或密码错误");
    EXPECT_TRUE(held.empty()) << "the first guesses are answered at once";
    // Twelve more guesses, numbers six to seventeen. The sixth waits 1 second, the fifteenth 10,
    // and the last two stay at 10.
    for (int i = 5; i < 17; ++i) EXPECT_EQ(login("guess-" + std::to_string(i)).text(), "用户名或密码错误");
    EXPECT_EQ(held, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10})) << "each further answer waits longer, up to ten seconds";

    held.clear();
    // The right password waits as long as a wrong one would, so the delay gives no hint before the
    // answer arrives.
    EXPECT_EQ(login("kovi2016").state, 1) << "the right password passes after its wait";
    EXPECT_EQ(held, std::vector<double>{10});
    held.clear();
    // Only a count that began anew explains an immediate answer here; the old one would have cost
    // another ten seconds.
    EXPECT_EQ(login("guess-x").text(), "用户名或密码错误");
    EXPECT_TRUE(held.empty()) << "a sign-in starts the count again";

    // While one answer waits, another guess at that name from that client is
    // not tried: parallel guesses would each wait only once.
    state->root().erase("guesses");
    for (int i = 0; i < 5; ++i) login("guess-" + std::to_string(i));
    std::string alongside;
    // Runs inside the wait of the outer guess and signs in with the right password at that moment.
    // The inner call has to be refused before it waits itself, or it would enter this function
    // again and not come to an end.
    services.waitHeld = [&](double) { alongside = login("kovi2016").text(); };
    EXPECT_EQ(login("guess-5").text(), "用户名或密码错误");
    EXPECT_EQ(alongside, "登录尝试过于频繁，请稍后再试");
    // Puts the recording function back before the next sign-in, since the one above would start a
    // sign-in of its own.
    services.waitHeld = [&](double seconds) { held.push_back(seconds); };
    EXPECT_EQ(login("kovi2016").state, 1) << "the name is free again once the answer left";

    state->root().erase("guesses");
    const auto linmoKey = signIn("linmo");
    // Tries to pay 29.90 for a video from the balance, so the pay password is the one thing that
    // changes between the calls.
    auto pay = [&](const std::string& password) {
        return post("member_buy", "buy_step2",
                    {{"key", linmoKey}, {"cart_id", "30102|1"}, {"ifcart", "0"}, {"is_video", "1"}, {"pd_pay", "1"},
                     {"pd_amount", "29.90"}, {"member_paypwd", password}})
            .text();
    };
    // Pay passwords follow another rule than sign-ins: after five wrong ones, 000000 to 000004,
    // further tries are refused outright for a minute instead of being held back.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pay("00000" + std::to_string(i)), "支付密码错误");
    // 201606 is linmo's right pay password, so this shows that the lock refuses before the
    // password matters.
    EXPECT_EQ(pay("201606"), "支付密码错误次数过多，请1分钟后再试");
    EXPECT_EQ(pay("000009"), "支付密码错误次数过多，请1分钟后再试");
}

// Held answers keep workers: a client holds a few, the sandbox a bounded share.
TEST(SandboxAnswerHoldsTest, BoundHeldAnswersPerClientAndInAll) {
    sandbox::AnswerHolds holds;
    EXPECT_TRUE(holds.take("10.0.0.1", "a"));
    // Another client asks for the slot that is already held, so a slot is unique among all clients
    // and not just within one.
    EXPECT_FALSE(holds.take("10.0.0.2", "a")) << "one slot is held once";
    // Starts at 1 because the slot "a" already counts, and so fills the client's share exactly.
    for (int i = 1; i < int(sandbox::AnswerHolds::kPerClient); ++i) EXPECT_TRUE(holds.take("10.0.0.1", "a" + std::to_string(i)));
    EXPECT_FALSE(holds.take("10.0.0.1", "more")) << "a client's share is full";
    int others = 0;
    // Forty clients take one slot each, so none reaches its own share and the common limit is what
    // stops them. The refused takes above must not have been counted, or the sum below would come
    // out too small.
    for (int i = 0; i < 40; ++i) others += holds.take("10.1.0." + std::to_string(i), "b" + std::to_string(i));
    EXPECT_EQ(std::size_t(others), sandbox::AnswerHolds::kInAll - sandbox::AnswerHolds::kPerClient);
    holds.give("10.0.0.1", "a");
    // Taking the slot again fills the last free place, which the check after the next line relies
    // on.
    EXPECT_TRUE(holds.take("10.0.0.1", "a")) << "a slot given back is free";
    // If this lowered a count, the take below would find room although every place is still held.
    holds.give("10.0.0.1", "never-taken");
    EXPECT_FALSE(holds.take("10.0.0.9", "c")) << "giving back a slot never taken frees nothing";
}

// Five wrong guesses from anyone once made the member's right password fail
// for a minute, doubling up to a day, and a name nobody has never got that
// answer, which told members' names apart; a reset code asked for from
// elsewhere held the owner's up, and three wrong guesses spent it.
TEST_F(SandboxServiceTest, GuessesSlowOnlyTheirClientAtThatNameAndTellNoNames) {
    auto login = [&](const std::string& client, const std::string& name, const std::string& password) {
        return postFrom(client, "login", "index", {{"username", name}, {"password", password}});
    };
    std::vector<double> held;
    services.waitHeld = [&](double seconds) { held.push_back(seconds); };
    // linmo is a member and nobody-here is not. Both go through the same five free guesses and one
    // held guess, so any difference in text or wait would tell them apart.
    for (const char* name : {"linmo", "nobody-here"}) {
        SCOPED_TRACE(name);
        for (int i = 0; i < 5; ++i) {
            // Compares the datas themselves with the text, so the reply has to be a plain string
            // and nothing more.
            EXPECT_EQ(login("10.0.0.66", name, "guess-" + std::to_string(i)).datas, "用户名或密码错误");
        }
        EXPECT_EQ(login("10.0.0.66", name, "guess-5").datas, "用户名或密码错误");
        EXPECT_EQ(held, std::vector<double>{1}) << "a known name and an unknown one wait alike";
        // Emptied for the second name, whose list of waits must again hold exactly one entry.
        held.clear();
    }
    // A sign-in for the same name from another address, after that name was guessed at six times.
    EXPECT_EQ(login("127.0.0.1", "linmo", "kovi2016").state, 1) << "the member elsewhere is not held up";
    // The same client with another name. Taken with the sign-in before, this shows that guesses
    // are counted for the pair of client and name.
    EXPECT_EQ(login("10.0.0.66", "qingshan", "kovi2016").state, 1) << "nor another name from that client";
    // Neither of the two sign-ins went through a wait.
    EXPECT_TRUE(held.empty());

    const std::string mobile = "13800000000";
    auto askCode = [&](const std::string& client) {
        return postFrom(client, "login", "forgetidentifycode", {{"username", mobile}}).datas;
    };
    auto reset = [&](const std::string& client, const std::string& code) {
        return postFrom(client, "member_pwd", "forget_pwd",
                        {{"username", mobile}, {"password", "secret-29"}, {"confirm_password", "secret-29"}, {"captcha", code}});
    };
    EXPECT_EQ(askCode("10.0.0.66"), "验证码已发送");
    const auto othersCode = lastCode(mobile);
    // Both addresses get a code for the same number right after each other, so the pause between
    // codes holds per address.
    EXPECT_EQ(askCode("127.0.0.1"), "验证码已发送") << "a code asked for elsewhere holds the owner's up";
    const auto ownersCode = lastCode(mobile);
    // With equal codes the checks below could not tell whose code was taken, so the test stops
    // here.
    ASSERT_NE(othersCode, ownersCode);
    const std::string wrong = ownersCode == "000000" ? "111111" : "000000";
    // Three wrong guesses are enough to spend a code, but they come from the other address and so
    // count against the code asked for there.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(reset("10.0.0.66", wrong).datas, "验证码错误");
    EXPECT_EQ(reset("10.0.0.66", ownersCode).datas, "验证码错误") << "a code is taken where it was asked for";
    // The owner's code still works from the owner's address after the guesses made elsewhere.
    EXPECT_EQ(reset("127.0.0.1", ownersCode).datas, "密码修改成功") << "the guesses elsewhere spent the owner's code";
}

// A name nobody has was refused without working out a password's hash: the
// quicker answer told it from a member's name.
TEST_F(SandboxServiceTest, ANameNobodyHasTakesAsLongToRefuseAsAMembersName) {
    auto workFor = [&](const std::string& name) {
        timespec start{};
        timespec end{};
        // Measures the processor time of this thread, so waiting and other programs do not count.
        // This works because the service does its hashing in the calling thread.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        // Four guesses from four addresses stay below the five that are answered at once, so no
        // held answer comes into the measurement.
        for (int i = 0; i < 4; ++i) {
            const Fields guess = {{"username", name}, {"password", "guess"}};
            EXPECT_EQ(postFrom("10.0.1." + std::to_string(i), "login", "index", guess).text(), "用户名或密码错误");
        }
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        // The difference in nanoseconds may be negative and the sum is still right: from 1.9 s to
        // 2.1 s it is 1e9 minus 8e8, or 2e8.
        return static_cast<double>(end.tv_sec - start.tv_sec) * 1e9 +
               static_cast<double>(end.tv_nsec - start.tv_nsec);
    };
    const double member = workFor("linmo");
    const double nobody = workFor("nobody-here");
    // A third leaves room for noise in the measurement, while an answer given without the hash
    // would fall far below it.
    EXPECT_GT(nobody, member / 3) << "a member's name took " << member << " ns, a name nobody has " << nobody;
}

// An account's codes were budgeted per client address only: a client that
// changed its address had as many sent as it liked.
TEST_F(SandboxServiceTest, AnAccountsCodesAreBudgetedAcrossAddressesButNotAgainstItsMember) {
    const std::string mobile = "13800000000";
    ASSERT_EQ(postFrom("10.0.0.7", "login", "index", {{"username", mobile}, {"password", "kovi2016"}}).state, 1);
    auto askCode = [&](const std::string& client, const std::string& op, const std::string& account) {
        return postFrom(client, "login", op, {{"username", account}}).text();
    };
    for (const auto* op : {"forgetidentifycode", "registidentifycode"}) {
        SCOPED_TRACE(op);
        // A reset code is asked for a member's number and a registration code for a new one, so
        // each operation is tried with the kind of account it is meant for.
        const std::string account = std::string(op) == "registidentifycode" ? "13900005555" : mobile;
        int sent = 0;
        for (int i = 0; i < 20; ++i) {
            // Every request comes from a new address, so the budget per client cannot run out here
            // and a refusal has to come from the account's own budget.
            sent += askCode("10.0.2." + std::to_string(i), op, account) == "验证码已发送";
        }
        EXPECT_GT(sent, 0);
        EXPECT_LT(sent, 20) << "a new address brings no new codes";
    }
    // Comes after the loop has used up the budget for this number, so the answer shows that a
    // known address is counted apart.
    EXPECT_EQ(askCode("10.0.0.7", "forgetidentifycode", mobile), "验证码已发送")
        << "an address the member signed in from is not held up by the others";
    const auto code = lastCode(mobile);
    const Fields reset = {
        {"username", mobile}, {"password", "secret-30"}, {"confirm_password", "secret-30"}, {"captcha", code}};
    EXPECT_EQ(postFrom("10.0.0.7", "member_pwd", "forget_pwd", reset).text(), "密码修改成功");
}

// The link mailed at a registration carried the address the request named
// (its Host), so a forged one sent the owner's link elsewhere.
TEST_F(SandboxServiceTest, AMailAddressIsConfirmedByTheSandboxsOwnLinkOrByACodeAskedForFirst) {
    sandbox::Request registration;
    registration.method = "POST";
    registration.act = "login";
    registration.op = "register";
    // Names a foreign address as the request's own, which must not find its way into the mailed
    // link.
    registration.origin = "http://attacker.example";
    // There is no captcha among the parameters, so the registration has to wait for the link in
    // the mail.
    registration.params = {{"username", "art@kovi.cn"}, {"password", "secret-27"}, {"password_confirm", "secret-27"},
                           {"type", "2"}};
    auto registered = base::Value::parse(service->api(registration).body, nullptr, false);
    ASSERT_EQ(registered.value("state", 0), 1) << registered.dump();
    // The registration succeeded but is not finished: the right password is refused with a hint to
    // the mail until the link is opened.
    auto early = post("login", "index", {{"username", "art@kovi.cn"}, {"password", "secret-27"}});
    EXPECT_EQ(early.text(), "请先打开验证邮件中的链接完成注册");
    ASSERT_FALSE(announced.empty());
    std::smatch link;
    // The first group is the address the link leads to and the second its token. The blank at the
    // end keeps the token from being cut short.
    const std::regex mailed(
        R"(^mail to art@kovi\.cn: open (\S+)/wapofqiv/index\.php\?act=login&op=email_confirm&token=([0-9a-f]+) )");
    ASSERT_TRUE(std::regex_search(announced.back(), link, mailed)) << announced.back();
    // The link carries the origin the service was set up with, not the one the request named.
    EXPECT_EQ(link[1].str(), services.origin);

    auto page = [&](const std::string& token) {
        sandbox::Request request;
        request.params = {{"act", "login"}, {"op", "email_confirm"}, {"token", token}};
        return service->sitePage(request);
    };
    // A token that belongs to no registration gets a page with status 404 and the text for an
    // expired link.
    auto wrong = page(std::string(32, '0'));
    EXPECT_EQ(wrong.status, 404);
    EXPECT_NE(wrong.body.find("链接已失效"), std::string::npos);
    auto confirmed = page(link[2].str());
    EXPECT_EQ(confirmed.status, 200);
    EXPECT_NE(confirmed.body.find("邮箱验证成功"), std::string::npos) << confirmed.body;
    EXPECT_EQ(post("login", "index", {{"username", "art@kovi.cn"}, {"password", "secret-27"}}).state, 1);
    // Opened again, the link tells its member the registration is done, not to register anew.
    const auto members = state->list("members").size();
    auto again = page(link[2].str());
    EXPECT_EQ(again.status, 200);
    EXPECT_NE(again.body.find("邮箱 art@kovi.cn 已验证，注册已完成，请在Kovi中用这个邮箱登录。"), std::string::npos)
        << again.body;
    EXPECT_EQ(again.body.find("重新注册"), std::string::npos) << again.body;
    EXPECT_EQ(state->list("members").size(), members) << "a link makes one member";

    // With the code asked for first, the registration confirms the address at once.
    ASSERT_EQ(post("login", "registidentifycode", {{"username", "ink@kovi.cn"}}).state, 1);
    auto direct = post("login", "register",
                       {{"username", "ink@kovi.cn"}, {"password", "secret-28"}, {"password_confirm", "secret-28"},
                        {"type", "2"}, {"captcha", lastCode("ink@kovi.cn")}});
    EXPECT_EQ(direct.text(), "注册成功，请登录");
    EXPECT_EQ(post("login", "index", {{"username", "ink@kovi.cn"}, {"password", "secret-28"}}).state, 1);
}

// The mailed reset page asked for "至少6位", refused with "必须大于6位" and
// then took six characters, where the app's reset and change screens refuse
// six: every new password now takes the app's rule, said the same way.
TEST_F(SandboxServiceTest, ANewPasswordTakesTheAppsRuleSaidTheSameWayOnThePageAndInEachRefusal) {
    const auto key = signIn("linmo");
    ASSERT_EQ(post("login", "registidentifycode", {{"username", "page@kovi.cn"}}).state, 1);
    // Six characters are enough to register, while a change or a reset below asks for more than
    // six. The two rules differ on purpose, as each follows the app's screen for it.
    ASSERT_EQ(post("login", "register",
                   {{"username", "page@kovi.cn"}, {"password", "123456"}, {"password_confirm", "123456"}, {"type", "2"},
                    {"captcha", lastCode("page@kovi.cn")}})
                  .text(),
              "注册成功，请登录")
        << "a registration takes six characters, as the app's registration does";
    EXPECT_EQ(post("login", "register",
                   {{"username", "five@kovi.cn"}, {"password", "12345"}, {"password_confirm", "12345"}, {"type", "2"}})
                  .text(),
              "密码长度不能少于6位");

    ASSERT_EQ(post("login", "find_password", {{"member_name", "page@kovi.cn"}}).state, 1);
    std::smatch link;
    // Reads the token from the last announced message, so nothing else may be announced in
    // between. The match keeps positions inside that message, not a copy, and the helper below
    // reads the token from it.
    ASSERT_TRUE(std::regex_search(announced.back(), link, std::regex(R"(op=mail_reset&token=([0-9a-f]+))")));
    auto resetPage = [&](const std::string& method, const std::string& password) {
        sandbox::Request request;
        request.method = method;
        request.params = {{"act", "login"}, {"op", "mail_reset"}, {"token", link[1].str()}};
        // Without a password both fields stay out of the request, which is how the form itself is
        // opened.
        if (!password.empty()) request.params.insert({{"password", password}, {"confirm_password", password}});
        return service->sitePage(request).body;
    };
    EXPECT_NE(resetPage("GET", "").find("placeholder=\"新密码（必须大于6位）\""), std::string::npos);
    struct Case {
        const char* where;
        // Returns whatever text came back, a page's body or a reply's text, so both ways of
        // setting a password are held to the same checks.
        std::function<std::string(const std::string&)> set;
        const char* taken;
    };
    const Case cases[] = {
        {"the mailed page", [&](const std::string& p) { return resetPage("POST", p); }, "密码已重置"},
        {"a change", [&](const std::string& p) {
             return post("member_index", "modify_pwd",
                         {{"key", key}, {"userpwd", "kovi2016"}, {"password", p}, {"confirm_password", p}})
                 .text();
         }, "密码修改成功"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // Six characters, one too few. The refused try must leave the mailed token and the old
        // password valid, because the next line uses them again.
        EXPECT_NE(c.set("123456").find("密码长度必须大于6位"), std::string::npos);
        // Seven characters are the shortest that pass the rule.
        EXPECT_NE(c.set("1234567").find(c.taken), std::string::npos);
    }
    // No reset code was asked for here, yet the refusal speaks of the length, so the password is
    // checked before the code.
    EXPECT_EQ(post("member_pwd", "forget_pwd",
                   {{"username", "13800000000"}, {"captcha", "000000"}, {"password", "123456"}, {"confirm_password", "123456"}})
                  .text(),
              "密码长度必须大于6位");
}

// A mail member asking for the pay password's code read "验证码已发送", with
// no word of where it went.
TEST_F(SandboxServiceTest, APayPasswordCodeForAMailMemberSaysItWentToTheMailAddress) {
    // The code is asked for first, so the registration is complete at once and needs no mailed
    // link.
    ASSERT_EQ(post("login", "registidentifycode", {{"username", "pay@kovi.cn"}}).state, 1);
    ASSERT_EQ(post("login", "register",
                   {{"username", "pay@kovi.cn"}, {"password", "secret-31"}, {"password_confirm", "secret-31"},
                    {"type", "2"}, {"captcha", lastCode("pay@kovi.cn")}})
                  .state,
              1);
    EXPECT_EQ(post("login", "forgetidentifycode", {{"username", "pay@kovi.cn"}}).text(), "验证码已发送至您的邮箱，请查收");
    EXPECT_TRUE(announced.back().starts_with("mail code for pay@kovi.cn: ")) << announced.back();
    // The text must not differ for an unknown address, or the reply would tell which addresses are
    // registered.
    EXPECT_EQ(post("login", "forgetidentifycode", {{"username", "nobody@kovi.cn"}}).text(), "验证码已发送至您的邮箱，请查收")
        << "an address nobody has is answered alike";
    // A mobile number keeps the plain text without any mention of mail.
    EXPECT_EQ(post("login", "forgetidentifycode", {{"username", "13800000000"}}).text(), "验证码已发送");
}

// The sample vouchers are dated from the sandbox's day, as its exhibitions
// are, whatever that day; one past its last day is listed as it is but no
// longer counted, offered or taken.
TEST_F(SandboxServiceTest, VouchersAreDatedFromTodayAndOnePastItsLastDayIsNotTaken) {
    sandbox::State::Options options;
    options.seedDir = KOVI_SANDBOX_SEED_DIR;
    options.deterministic = true;
    // Pins the sample's day to a fixed date, so the dates expected below do not move with the real
    // calendar.
    options.sampleDay = sandbox::chinaNoonOf("2030-03-01");
    // Fatal checks inside the helper end only the helper. This wrapper ends the test as well,
    // instead of going on with a state that was not opened. Signing in comes afterwards, because
    // the restart brings a new state.
    ASSERT_NO_FATAL_FAILURE(restart(options));
    const auto key = signIn("linmo");
    const auto vouchers = post("member_index", "member_voucher_list", {{"key", key}});
    ASSERT_EQ(vouchers.datas.size(), 3u);
    for (const auto& voucher : vouchers.datas) {
        SCOPED_TRACE(voucher.dump());
        // Dates written as year, month and day sort as text in the order of time, so plain string
        // comparison is enough.
        EXPECT_LE(voucher.value("voucher_start_date", std::string()), "2030-03-01");
        EXPECT_GE(voucher.value("voucher_end_date", std::string()), "2030-03-01");
        // The sample counts its days from the sample day. The reply has to give finished dates and
        // keep that field back.
        EXPECT_FALSE(voucher.contains("end_in_days"));
    }

    // The ¥100 voucher ended yesterday.
    auto* ended = state->find("vouchers", "voucher_id", "702");
    ASSERT_TRUE(ended);
    // The relative days are removed so that the fixed dates written below are what counts.
    ended->erase("start_in_days");
    ended->erase("end_in_days");
    (*ended)["voucher_start_date"] = "2029-12-01";
    (*ended)["voucher_end_date"] = "2030-02-28";
    // The member holds three vouchers and the ended one is left out, which leaves 2.
    EXPECT_EQ(post("member_index", "member_info", {{"key", key}}).datas.value("member_vouchers", std::string()), "2");
    const auto offered = post("member_buy", "member_availablevoucher_list", {{"key", key}, {"order_amount", "5200.00"}});
    ASSERT_EQ(offered.state, 1);
    // The offer may hold any other voucher, but not the ended one.
    for (const auto& voucher : offered.datas) EXPECT_NE(voucher.value("voucher_id", std::string()), "702");
    EXPECT_EQ(post("member_index", "member_voucher_list", {{"key", key}}).datas.size(), 3u) << "still listed";
    // Names the voucher in the order itself, so the purchase has to check the date again and not
    // rely on what was offered.
    const auto bought = post("member_buy", "buy_step2",
                             {{"key", key}, {"cart_id", "20498|1"}, {"ifcart", "0"}, {"address_id", "31"},
                              {"voucher", "702|100"}});
    EXPECT_EQ(bought.text(), "该礼券不可用");
}

// Signing in and the member's record sent every count as "0": the mine page's
// tiles never showed linmo's unpaid order nor three vouchers.
TEST_F(SandboxServiceTest, TheMembersCountsAreWhatTheMemberHolds) {
    // The order of these names is the order of the numbers in the expected lists: cart, favorites,
    // videos, vouchers, orders to pay.
    const char* const kCounts[] = {"member_carts", "member_favorites", "member_videos", "member_vouchers", "member_order"};
    auto countsIn = [&](const base::Value& member) {
        std::vector<std::string> counts;
        // A missing count shows as "?" and so cannot pass for a zero.
        for (const char* name : kCounts) counts.push_back(member.value(name, std::string("?")));
        return counts;
    };
    using Counts = std::vector<std::string>;
    auto login = post("login", "index", {{"username", "linmo"}, {"password", "kovi2016"}});
    ASSERT_EQ(login.state, 1);
    EXPECT_EQ(countsIn(login.datas), (Counts{"0", "0", "0", "3", "1"})) << "three vouchers and an order to pay";
    const auto key = login.datas.value("key", std::string());
    // Asks again on every call, so each comparison sees the counts after the step before it.
    auto info = [&] { return countsIn(post("member_index", "member_info", {{"key", key}}).datas); };

    for (const char* goods : {"20533", "20540"}) {
        ASSERT_EQ(post("member_cart", "cart_add", {{"key", key}, {"goods_id", goods}, {"quantity", "1"}}).state, 1);
    }
    // The same goods a second time: the cart then holds three units in two lines, and the count
    // below is 2.
    ASSERT_EQ(post("member_cart", "cart_add", {{"key", key}, {"goods_id", "20540"}, {"quantity", "1"}}).state, 1);
    ASSERT_EQ(post("member_favorites", "favorites_add", {{"key", key}, {"goods_id", "20533"}}).state, 1);
    EXPECT_EQ(info(), (Counts{"2", "1", "0", "3", "1"})) << "cart lines, not units";

    // A video paid by its voucher and the balance; a painting left to pay, then cancelled.
    auto video = post("member_buy", "buy_step2",
                      {{"key", key}, {"cart_id", "30102|1"}, {"ifcart", "0"}, {"is_video", "1"}, {"voucher", "703|10"},
                       {"pd_pay", "1"}, {"pd_amount", "19.90"}, {"member_paypwd", "201606"}});
    ASSERT_EQ(video.state, 1) << video.datas.dump();
    // Left unpaid, so the orders to pay go from 1 to 2. It is bought directly and not from the
    // cart, so the cart keeps its two lines although 20540 is in it.
    auto unpaid = post("member_buy", "buy_step2", {{"key", key}, {"cart_id", "20540|1"}, {"ifcart", "0"}, {"address_id", "31"}});
    ASSERT_EQ(unpaid.state, 1) << unpaid.datas.dump();
    EXPECT_EQ(info(), (Counts{"2", "1", "1", "2", "2"}));
    std::string orderId;
    for (const auto& order : state->list("orders")) {
        // The purchase answers with the pay number, but cancelling takes the order's id, so the id
        // is looked up in the records.
        if (sandbox::text(order["pay_sn"]) == unpaid.datas.value("pay_sn", std::string())) orderId = sandbox::text(order["order_id"]);
    }
    ASSERT_EQ(post("member_order", "order_cancel", {{"key", key}, {"order_id", orderId}}).state, 1);
    // The cancelled order no longer counts, and the other counts stay as they were.
    EXPECT_EQ(info(), (Counts{"2", "1", "1", "2", "1"}));

    auto other = post("login", "index", {{"username", "zhouruoxi"}, {"password", "kovi2016"}});
    EXPECT_EQ(countsIn(other.datas), (Counts{"0", "0", "0", "0", "0"})) << "each member's own";
}

// A new member's nickname once was the whole mobile number they registered
// with, shown to everyone in a goods' comments, and a sex they never chose.
TEST_F(SandboxServiceTest, ANewMemberIsNamedWithTheLoginHiddenAndHasNoSexUntilChosen) {
    // A name cut in the middle of its first character was no UTF-8: the answer
    // and every later save of the state failed.
    for (const auto& [login, nick, type] :
         {std::tuple{"13912345678", "139****5678", "0"}, std::tuple{"ink@kovi.cn", "i***@kovi.cn", "2"},
          std::tuple{"墨韵@画廊.cn", "墨***@画廊.cn", "2"}, std::tuple{"🎨ink@kovi.cn", "🎨***@kovi.cn", "2"}}) {
        SCOPED_TRACE(login);
        // The expected names keep three digits at the front and four at the end of a mobile
        // number, and the first character and the domain of a mail address. That character takes
        // three bytes for 墨 and four for the painted palette, so the cut has to go by characters
        // and not by bytes.
        ASSERT_EQ(post("login", "registidentifycode", {{"username", login}}).state, 1);
        auto registered = post("login", "register",
                               {{"username", login}, {"password", "secret-28"}, {"password_confirm", "secret-28"},
                                {"type", type}, {"captcha", lastCode(login)}});
        ASSERT_EQ(registered.state, 1) << registered.datas.dump();
        // Looks at the stored record itself, so what the member page might fill in does not hide
        // what was saved.
        const auto* member = state->memberByLogin(login);
        ASSERT_TRUE(member);
        EXPECT_EQ(member->value("member_nick", std::string()), nick);
        // The field has to be absent, since an empty or default value would also be an answer the
        // member did not give.
        EXPECT_FALSE(member->contains("member_sex"));
    }
}

// The login went out as the author's name of posts and comments and as the
// name of member search rows, so any member could read a new member's number.
TEST_F(SandboxServiceTest, TheFeedMemberSearchAndMemberPageNameANewMemberByNicknameNeverByLogin) {
    const std::string login = "13912345678";
    ASSERT_EQ(post("login", "registidentifycode", {{"username", login}}).state, 1);
    ASSERT_EQ(post("login", "register", {{"username", login}, {"password", "secret-28"},
                                         {"password_confirm", "secret-28"},
                                         {"captcha", lastCode(login)}})
                  .state,
              1);
    // Signs in by hand because this member chose a password of its own at registration.
    const auto signedIn = post("login", "index", {{"username", login}, {"password", "secret-28"}});
    ASSERT_EQ(signedIn.state, 1);
    const auto key = signedIn.datas.value("key", std::string());
    ASSERT_EQ(post("member_index", "member_traces_add", {{"key", key}, {"trace_content", "第一幅"}}).state, 1);
    auto feed = post("member_index", "member_friends_trace", {{"key", key}, {"curpage", "1"}});
    ASSERT_TRUE(feed.datas.is_array() && !feed.datas.empty()) << feed.datas.dump();
    // The comment below has to name the post it belongs to, and the feed is where its id is found.
    const auto postId = feed.datas[0].value("trace_id", std::string());
    ASSERT_EQ(post("member_index", "trace_comment_add",
                   {{"key", key}, {"comment_originalid", postId}, {"comment_content", "自己先说"}})
                  .state,
              1);

    // Read again because the first feed was fetched before the comment existed.
    feed = post("member_index", "member_friends_trace", {{"key", key}, {"curpage", "1"}});
    ASSERT_TRUE(feed.datas.is_array() && !feed.datas.empty());
    // Refers into the feed just read, so that reply must stay unchanged while it is used.
    const auto& shown = feed.datas[0];
    EXPECT_EQ(shown.value("trace_membername", std::string()), "139****5678");
    ASSERT_TRUE(shown.contains("trace_comments") && !shown["trace_comments"].empty()) << shown.dump();
    EXPECT_EQ(shown["trace_comments"][0].value("comment_membername", std::string()), "139****5678");

    // Another member searches with the first seven digits of the login. The search may still find
    // members by login, but the row has to show the nickname.
    const auto found = post("member_index", "member_list", {{"key", signIn("linmo")}, {"key_words", "1391234"}});
    // Exactly one row, so the name and id read below are certain to be the new member's.
    ASSERT_TRUE(found.datas.is_array() && found.datas.size() == 1) << found.datas.dump();
    EXPECT_EQ(found.datas[0].value("member_name", std::string()), "139****5678");
    // The member page is asked for without a key, as a visitor would see it.
    const auto page = post("friends_home_page", "friends_home",
                           {{"member_id", found.datas[0].value("member_id", std::string())}});
    ASSERT_EQ(page.state, 1) << page.datas.dump();
    EXPECT_EQ(page.datas.value("member_name", std::string()), "139****5678");
    // Searches the whole of each reply for the number, so it cannot slip out through a field that
    // the checks above do not name.
    for (const auto& reply : {feed.datas, found.datas, page.datas}) {
        EXPECT_EQ(reply.dump().find(login), std::string::npos) << reply.dump();
    }
}

// A one-of-a-kind painting was once sold twice.
TEST_F(SandboxServiceTest, PaymentTakesGoodsOutOfStockAndASoldOutPaintingCannotBeBoughtAgain) {
    const auto buyer = signIn("linmo");
    const auto other = signIn("qingshan");
    auto place = [&](const std::string& key) {
        auto preview = post("member_buy", "buy_step1", {{"key", key}, {"cart_id", "20552|1"}, {"ifcart", "0"}});
        auto address = post("member_address", "member_default_address", {{"key", key}});
        // A member without a default address gets something other than an object, and then the id
        // stays empty and an address is added below.
        std::string addressId = address.datas.is_object() ? address.datas.value("address_id", std::string()) : "";
        if (addressId.empty()) {
            auto added = post("member_address", "address_add",
                              {{"key", key}, {"true_name", "青衫"}, {"mob_phone", "13800000021"}, {"province_id", "9"},
                               {"city_id", "39"}, {"area_id", "40"}, {"address", "南京东路1号"}});
            addressId = added.datas.value("address_id", std::string());
        }
        return post("member_buy", "buy_step2",
                    {{"key", key}, {"cart_id", "20552|1"}, {"ifcart", "0"}, {"address_id", addressId}});
    };
    // Both place an order for the one 海港晨光 while it is in stock.
    auto first = place(buyer);
    ASSERT_EQ(first.state, 1) << first.datas.dump();
    // Placing an order does not reserve the painting, so the second order is accepted as well.
    // Stock is taken at payment.
    auto second = place(other);
    ASSERT_EQ(second.state, 1) << second.datas.dump();
    // One is in stock, and a single line asks for two.
    EXPECT_EQ(post("member_buy", "buy_step1", {{"key", buyer}, {"cart_id", "20552|2"}, {"ifcart", "0"}}).text(), "库存不足");
    // Both lines ask for one, which would pass if each were checked alone; the quantities have to
    // be added up per painting first.
    EXPECT_EQ(post("member_buy", "buy_step1", {{"key", buyer}, {"cart_id", "20552|1,20552|1"}, {"ifcart", "0"}}).text(),
              "库存不足")
        << "two lines of one painting";

    auto pay = [&](const std::string& key, const Reply& placed) {
        return post("member_payment", "wxunifiedorder",
                    {{"key", key},
                     {"pay_sn", placed.datas.value("pay_sn", std::string())},
                     {"api_pay_amount", std::to_string(*sandbox::fenOf(placed.datas.value("api_pay_amount", std::string())))}});
    };
    EXPECT_EQ(pay(buyer, first).state, 1);
    // The same detail page is open to everyone, so it also shows that the payment replaced any
    // answer kept before it.
    auto detail = get("paintings", "paintings_info", {{"goods_id", "20552"}});
    EXPECT_EQ(detail.datas.value("goods_storage", std::string()), "0") << "the detail shows it sold out";
    EXPECT_EQ(detail.datas.value("goods_salenum", std::string()), "1");
    // This order was valid when it was placed. The stock is checked again at payment, so it fails
    // here instead of selling the painting twice.
    EXPECT_EQ(pay(other, second).text(), "商品已售完，无法支付");
    // Sold out has a text of its own, different from the one for asking for more than there is.
    EXPECT_EQ(place(other).text(), "该商品已售完");
    EXPECT_EQ(post("member_cart", "cart_add", {{"key", other}, {"goods_id", "20552"}, {"quantity", "1"}}).text(),
              "该商品已售完");
}

// create_sign once signed whatever order the client wrote (another notify_url, a second seller_id).
TEST_F(SandboxServiceTest, TheAlipayOrderIsWrittenBySandboxFromItsOwnRecord) {
    const auto key = signIn("linmo");
    auto placed = post("member_buy", "buy_step2", {{"key", key}, {"cart_id", "30102|1"}, {"ifcart", "0"}, {"is_video", "1"}});
    ASSERT_EQ(placed.state, 1) << placed.datas.dump();
    const auto paySn = placed.datas.value("pay_sn", std::string());
    auto sign = [&](const std::string& order) {
        // The client's order travels encoded in base64, as this operation expects it.
        return post("member_payment", "create_sign", {{"key", key}, {"order_info", base::base64::encode(order)}});
    };
    // The client's total is compared with the order's own price of 29.90 before anything is
    // signed.
    EXPECT_EQ(sign("out_trade_no=\"" + paySn + "\"&total_fee=\"0.01\"&pay_sn=\"" + paySn + "\"").text(), "支付金额有误");
    // The total is right this time, while the subject, the notify address and the seller are made
    // up. Success is expected, because those fields are not refused but ignored.
    auto signedOrder = sign("out_trade_no=\"" + paySn + "\"&subject=\"x\"&total_fee=\"29.90\"&notify_url=\"http://elsewhere/\"" +
                            "&seller_id=\"thief@elsewhere\"&pay_sn=\"" + paySn + "\"");
    ASSERT_EQ(signedOrder.state, 1) << signedOrder.datas.dump();
    const auto info = signedOrder.datas.value("order_info", std::string());
    // Compares the complete text, so a field carried over from the client, a doubled one or a
    // changed order would all show.
    EXPECT_EQ(info, "partner=\"2088000000000000\"&seller_id=\"pay@kovi.local\"&out_trade_no=\"" + paySn +
                        "\"&subject=\"工笔花鸟技法十讲\"&body=\"工笔花鸟技法十讲\"&total_fee=\"29.90\"" +
                        "&notify_url=\"http://127.0.0.1:8600/mobile/api/payment/alipay/notify_url.php\"" +
                        "&service=\"mobile.securitypay.pay\"&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\"");
}

// The signed notify_url once came from the request's Host header: an
// order's signing and a Dorlo recharge's both.
TEST_F(SandboxServiceTest, TheAlipayNotifyAddressIsTheSandboxsOwnWhateverHostTheRequestNames) {
    const auto key = signIn("linmo");
    auto placed = post("member_buy", "buy_step2", {{"key", key}, {"cart_id", "30102|1"}, {"ifcart", "0"}, {"is_video", "1"}});
    ASSERT_EQ(placed.state, 1) << placed.datas.dump();
    const auto paySn = placed.datas.value("pay_sn", std::string());
    // Two operations hand out signed payment data, one for an order and one for a recharge, and
    // both are held to the same address.
    const struct {
        const char* act;
        const char* op;
        std::map<std::string, std::string> params;
    } cases[] = {
        {"member_payment", "create_sign",
         {{"key", key},
          {"order_info",
           base::base64::encode("out_trade_no=\"" + paySn + "\"&total_fee=\"29.90\"&pay_sn=\"" + paySn + "\"")}}},
        {"member_dorlo", "dorlo_add", {{"key", key}, {"member_add_dorlo", "50"}, {"dlr_payment_code", "alipay"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        sandbox::Request request;
        request.method = "POST";
        request.act = c.act;
        request.op = c.op;
        // The foreign origin is set on the request itself, with a port, as a forged host would
        // arrive.
        request.origin = "http://attacker.example:80";
        request.params = c.params;
        auto reply = base::Value::parse(service->api(request).body, nullptr, false);
        const auto info = reply["datas"].value("order_info", std::string());
        // Starts with the separator and ends with the closing quote, so the address has to match
        // as a whole.
        EXPECT_NE(info.find("&notify_url=\"http://127.0.0.1:8600/mobile/api/payment/alipay/notify_url.php\""),
                  std::string::npos)
            << reply.dump();
        EXPECT_EQ(info.find("attacker"), std::string::npos) << info;
    }
}

// A NUL byte and a right-to-left override were kept in a nickname, a career,
// a profile and an address's street, which other members' screens then showed.
TEST_F(SandboxServiceTest, NamesWithControlOrDirectionCharactersAreRefusedAndPlainOnesKept) {
    const auto key = signIn("linmo");
    // Five bytes: three for 林, the NUL and the first byte of 墨. The rest is cut off, so the text
    // is not valid UTF-8 and the first case expects the refusal for that.
    const std::string nul("林\0墨", 5);
    // The lengths given for the profile and the street count bytes: 9 and 1 and 9 make 19, and 12
    // and 1 and 1 and 1 and 3 make 18. The blank after the street's NUL keeps the digit 1 from
    // being read as part of the escape.
    const struct {
        const char* what;
        const char* act;
        const char* op;
        Fields fields;
        // Applies to the cases that give no refusal of their own, which are those about a name.
        const char* refusal = "名称不能包含控制字符";
    } cases[] = {
        {"a nickname with a NUL", "member_index", "member_info_add", {{"key", key}, {"member_nick", nul}},
         "请求内容不是有效的UTF-8文本"},
        {"a nickname with a right-to-left override", "member_index", "member_info_add",
         {{"key", key}, {"member_nick", "\u202Egnp.exe"}}},
        {"a nickname with a right-to-left mark", "member_index", "member_info_add",
         {{"key", key}, {"member_nick", "林\u200F墨"}}},
        {"a nickname with a line break", "member_index", "member_info_add", {{"key", key}, {"member_nick", "林\n墨"}}},
        {"a nickname with a C1 control", "member_index", "member_info_add", {{"key", key}, {"member_nick", "林\u0085墨"}}},
        {"a consignee with an isolate", "member_address", "address_add",
         {{"key", key}, {"true_name", "\u2067林墨"}, {"mob_phone", "13800000015"}, {"province_id", "9"},
          {"city_id", "39"}, {"area_id", "40"}, {"address", "南京东路1号"}}},
        {"an account with a tab", "login", "register",
         {{"username", "a\t@kovi.cn"}, {"password", "secret-27"}, {"password_confirm", "secret-27"}, {"type", "2"}}},
        {"a withdrawal to a name with an escape", "member_index", "pd_cash_add",
         {{"key", key}, {"pdc_amount", "1.00"}, {"pdc_bank_user", "林\x1b[2J"}, {"pdc_type", "1"}, {"pdc_zhifubao", "a@b.c"}}},
        {"a career with a right-to-left override", "member_index", "member_info_add",
         {{"key", key}, {"member_career", "\u202E家画画国"}}, "职业不能包含控制字符"},
        {"a profile with a NUL", "member_index", "member_info_add",
         {{"key", key}, {"member_profile", std::string("第一行\0第二行", 19)}},
         "个人简介不能包含控制字符"},
        {"a profile with an override", "member_index", "member_info_add",
         {{"key", key}, {"member_profile", "第一行\n\u202E第二行"}}, "个人简介不能包含控制字符"},
        {"a street with a NUL", "member_address", "address_add",
         {{"key", key}, {"true_name", "林墨"}, {"mob_phone", "13800000015"}, {"province_id", "9"}, {"city_id", "39"},
          {"area_id", "40"}, {"address", std::string("南京东路\0 1号", 18)}},
         "地址不能包含控制字符"},
        {"a street with an override", "member_address", "address_add",
         {{"key", key}, {"true_name", "林墨"}, {"mob_phone", "13800000015"}, {"province_id", "9"}, {"city_id", "39"},
          {"area_id", "40"}, {"address", "南京东路\u202E号1"}},
         "地址不能包含控制字符"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Compares the whole state before and after, so a refused request may not leave even an
        // unrelated trace.
        const auto before = state->root().dump();
        auto reply = post(c.act, c.op, c.fields);
        EXPECT_EQ(reply.state, 0);
        EXPECT_EQ(reply.text(), c.refusal);
        EXPECT_EQ(state->root().dump(), before);
    }
    // Accents and a painted palette are plain characters. Line breaks are refused in a nickname
    // but kept in a profile, which is why both fields are sent together here.
    auto kept = post("member_index", "member_info_add",
                     {{"key", key}, {"member_nick", "林墨 Lín 🎨"}, {"member_profile", "第一行\r\n第二行\n"}});
    EXPECT_EQ(kept.state, 1) << kept.datas.dump();
    // Reads the record directly, so the text is compared as it was stored.
    const auto& member = *state->find("members", "member_id", "15");
    EXPECT_EQ(sandbox::text(member["member_nick"]), "林墨 Lín 🎨");
    EXPECT_EQ(sandbox::text(member["member_profile"]), "第一行\r\n第二行\n") << "a profile keeps its lines";
}

// A drawn avatar shows the nickname's first letter: a new letter needs a new
// address, or an app that keeps pictures by their address goes on showing the
// old one. A picture the member sent keeps its own address.
TEST_F(SandboxServiceTest, ADrawnAvatarMovesToANewAddressWithANewFirstLetter) {
    const auto key = signIn("13800000000");
    auto avatar = [&] { return post("member_index", "member_info", {{"key", key}}).datas.value("member_avatar", ""); };
    auto rename = [&](const std::string& nick) {
        EXPECT_EQ(post("member_index", "member_info_add", {{"key", key}, {"member_nick", nick}}).state, 1) << nick;
    };
    // The address for the sample's nickname, which the later addresses are compared with.
    const auto drawn = avatar();
    rename("林墨画室");
    EXPECT_EQ(avatar(), drawn) << "the same letter, the same picture";
    // Swaps the two characters, so the first letter goes from 林 to 墨.
    rename("墨林");
    const auto renamed = avatar();
    EXPECT_NE(renamed, drawn);
    // Asks for the same member under the name used for chats, where others get the avatar from.
    auto partners = get("goods", "gethxavatar", {{"HX_userName", "kovi_15"}});
    ASSERT_EQ(partners.datas.size(), 1u);
    EXPECT_EQ(partners.datas[0].value("member_avatar", ""), renamed) << "others are given the same address";

    auto sent = call("POST", "member_index", "member_info_add", {{"key", key}},
                     {{"img", "img.jpg", std::string("\xFF\xD8\xFF\xE0 a picture")}});
    ASSERT_EQ(sent.state, 1) << sent.datas.dump();
    const auto uploaded = avatar();
    EXPECT_NE(uploaded, renamed);
    // Changes the first letter once more, from 墨 to 林, which would have moved a drawn avatar.
    rename("林墨");
    EXPECT_EQ(avatar(), uploaded) << "a picture the member sent has no letter to follow";
}

// time_end=9223372036854775807 once overflowed and found nothing.
TEST_F(SandboxServiceTest, SearchRangesAtTheEdgesOfTheNumbersFindWhatTheyCover) {
    auto found = [&](const std::string& begin, const std::string& end) {
        auto reply = get("home_page", "search_goods_list", {{"gc_id", "1"}, {"time_begin", begin}, {"time_end", end}});
        EXPECT_EQ(reply.state, 1) << reply.datas.dump();
        // A reply that is no list counts as nothing found, so a failed search cannot pass for a
        // full one.
        return reply.datas.is_array() ? reply.datas.size() : 0;
    };
    // The end is the largest signed 64-bit number, so adding even one second to it would overflow.
    // The result is the yardstick for the ranges below.
    const auto everything = found("0", "9223372036854775807");
    EXPECT_GT(everything, 0u);
    EXPECT_EQ(found("-9223372036854775808", "9223372036854775807"), everything);
    // 86,400 seconds below the largest number, so adding one day to it lands exactly on the limit.
    EXPECT_EQ(found("0", "9223372036854689407"), everything) << "a day before the largest end";
    // Begins at the very end of time and must find nothing; an overflow could turn it into a range
    // that covers everything.
    EXPECT_EQ(found("9223372036854775807", "9223372036854775807"), 0u);
    // The end lies far before the beginning, which gives an empty result and not an error.
    EXPECT_EQ(found("0", "-9223372036854775808"), 0u);
}

// After 8,000 purchases new pay and order numbers once met the sample ones,
// and paying the new number found the sample's amount.
TEST_F(SandboxServiceTest, NewPayAndOrderNumbersNeverTakeTheSampleOnes) {
    const auto key = signIn("linmo");
    // A reference into the state, so the two assignments below change what the next purchase
    // counts from.
    auto& counters = state->root()["counters"];
    // Moves the counter to where it would stand after 8,000 purchases, without making them.
    counters["pay_sn"] = 820000000000008000LL;
    counters["order_sn"] = 8000000000008000LL;
    auto placed = post("member_buy", "buy_step2", {{"key", key}, {"cart_id", "30102|1"}, {"ifcart", "0"}, {"is_video", "1"}});
    ASSERT_EQ(placed.state, 1) << placed.datas.dump();
    const auto paySn = placed.datas.value("pay_sn", std::string());
    const auto orderSn = placed.datas.value("order_sn", std::string());
    int withPaySn = 0, withOrderSn = 0;
    // Goes through every order, the sample's and the new one, and counts who has the new numbers.
    // Exactly one may, so 0 would fail as well as 2.
    for (const auto& order : state->list("orders")) {
        withPaySn += sandbox::text(order["pay_sn"]) == paySn;
        withOrderSn += sandbox::text(order["order_sn"]) == orderSn;
    }
    EXPECT_EQ(withPaySn, 1) << paySn;
    EXPECT_EQ(withOrderSn, 1) << orderSn;
    // Pays 2990 fen, the video's price. If the number led to another order, the amount would not
    // fit.
    EXPECT_EQ(post("member_payment", "wxunifiedorder", {{"key", key}, {"pay_sn", paySn}, {"api_pay_amount", "2990"}}).state, 1);
}

TEST_F(SandboxServiceTest, TheAddressBookChecksEachAddressAndKeepsOneDefault) {
    const auto key = signIn("qingshan");
    // A complete address that is accepted as it stands, so each case below fails for the one field
    // it changes. The key has to stay first, because a later step replaces it by position.
    const Fields good = {{"key", key},        {"true_name", "青衫"},   {"mob_phone", "13800000021"}, {"tel_phone", ""},
                         {"province_id", "11"}, {"city_id", "383"}, {"area_id", "3354"},          {"address", "北山街84号"}};
    // Works on a copy and changes fields that are already there. A name that is not in the list
    // changes nothing, so new fields have to be appended.
    auto with = [&](const std::string& name, const std::string& value) {
        Fields fields = good;
        for (auto& [n, v] : fields) {
            if (n == name) v = value;
        }
        return fields;
    };
    struct Case {
        const char* what;
        Fields fields;
        const char* refusal;
    };
    // A name made of a blank counts as empty. The province, city and district each exist, so those
    // cases fail because they do not belong together, which needs a check of the whole chain.
    const std::vector<Case> refused = {
        {"no name", with("true_name", " "), "请输入收货人姓名"},
        {"no phone", with("mob_phone", ""), "请输入联系电话"},
        {"a mobile number that is none", with("mob_phone", "1380000002x"), "请输入正确的手机号"},
        {"no street", with("address", ""), "请输入详细地址"},
        {"a district of another city", with("area_id", "37"), "请选择所在地区"},
        {"a city of another province", with("city_id", "36"), "请选择所在地区"},
        {"a district that is no number", with("area_id", "3354x"), "请选择所在地区"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(post("member_address", "address_add", c.fields).text(), c.refusal);
    }
    // Being the default here also shows that none of the refused addresses was kept, since any of
    // them would have been first.
    auto first = post("member_address", "address_add", good);
    ASSERT_EQ(first.state, 1) << first.datas.dump();
    EXPECT_EQ(first.datas.value("is_default", std::string()), "1") << "the first address is the default";
    // The names are looked up from the three ids, as the request carries no text for them.
    EXPECT_EQ(first.datas.value("area_info", std::string()), "浙江省 杭州市 西湖区");
    auto second = post("member_address", "address_add", with("address", "南山路1号"));
    ASSERT_EQ(second.state, 1);
    EXPECT_EQ(second.datas.value("is_default", std::string()), "0");
    const auto firstId = first.datas.value("address_id", std::string());
    const auto secondId = second.datas.value("address_id", std::string());

    Fields edit = with("address", "北山街86号");
    // The id is appended because the complete address above has none.
    edit.emplace_back("address_id", secondId);
    EXPECT_EQ(post("member_address", "address_edit", edit).datas.value("address", std::string()), "北山街86号");
    // Another member's key finds none of them.
    const auto stranger = signIn("linmo");
    // The answer is the same as for an id that does not exist, so a stranger does not learn that
    // the address is there.
    EXPECT_EQ(post("member_address", "address_del", {{"key", stranger}, {"address_id", firstId}}).text(), "该地址不存在");
    Fields foreignEdit = edit;
    // Replaces the session key, which is the first field, and leaves the owner's address id in
    // place.
    foreignEdit[0].second = stranger;
    EXPECT_EQ(post("member_address", "address_edit", foreignEdit).text(), "该地址不存在");

    // Removes the default address while another is left, which then has to take its place.
    EXPECT_EQ(post("member_address", "address_del", {{"key", key}, {"address_id", firstId}}).state, 1);
    auto left = post("member_address", "address_list", {{"key", key}});
    ASSERT_EQ(left.datas.size(), 1u);
    EXPECT_EQ(left.datas[0].value("is_default", std::string()), "1") << "the default's place is taken";
    auto regions = post("member_address", "area_list", {{"key", key}, {"area_id", "383"}});
    ASSERT_EQ(regions.state, 1);
    EXPECT_EQ(regions.datas.size(), 2u);
}

// The tracking service's answer, the tracking page and the evaluation page
// pass the same door as the API, and an evaluation made on the page is kept once.
TEST_F(SandboxServiceTest, OrderPagesPassTheDoorAndKeepOneEvaluation) {
    const auto buyer = signIn("linmo");
    const auto other = signIn("qingshan");
    using Page = sandbox::Answer (sandbox::Service::*)(const sandbox::Request&);
    auto open = [&](Page page, const Fields& fields) {
        sandbox::Request request;
        request.origin = "http://127.0.0.1:8600";
        for (const auto& [name, value] : fields) request.params[name] = value;
        // Calls the page through a pointer to a member function. The outer brackets are needed,
        // because the call would otherwise bind before the pointer is applied.
        return (*service.*page)(request);
    };
    const Page logistics = &sandbox::Service::logisticsAnswer;
    const Page tracking = &sandbox::Service::trackingPage;
    const Page evaluation = &sandbox::Service::evaluationPage;
    auto evaluate = [](const std::string& key, const char* orderId, const char* op) {
        return Fields{{"act", "member_evaluate"}, {"op", op}, {"order_id", orderId}, {"key", key}};
    };
    struct Case {
        const char* what;
        Page page;
        Fields fields;
        int status;
        const char* shows;
    };
    // Where the text to show is empty the search succeeds on any page, so those cases check the
    // status alone. "+8004" has to be refused although it could be read as the number of the
    // buyer's own order. An order not yet received still gets a normal page with status 200, which
    // explains why it cannot be evaluated.
    const Case cases[] = {
        {"the app's key", logistics, {{"key", "kovi-sandbox"}, {"com", "shunfeng"}, {"nu", "SF123"}}, 200,
         "http://127.0.0.1:8600/logistics/trace?nu=SF123"},
        {"another key", logistics, {{"key", "guess"}, {"com", "shunfeng"}, {"nu", "SF123"}}, 400, ""},
        {"a waybill adding a query", logistics, {{"key", "kovi-sandbox"}, {"com", "shunfeng"}, {"nu", "SF1&x=2"}}, 400, ""},
        {"text that is not UTF-8", tracking, {{"nu", "SF\xff"}}, 400, ""},
        {"a text past the limit", tracking, {{"nu", std::string(70000, 'S')}}, 413, ""},
        {"a waybill nobody shipped", tracking, {{"nu", "SF9"}}, 200, "暂无物流信息"},
        {"no session key", evaluation, evaluate("", "8004", "add"), 403, "请登录"},
        {"another member's order", evaluation, evaluate(other, "8004", "add"), 404, "订单不存在"},
        {"an order id with a sign", evaluation, evaluate(buyer, "+8004", "add"), 404, "订单不存在"},
        {"an order not yet received", evaluation, evaluate(buyer, "8002", "add"), 200, "确认收货后才能评价"},
        {"another page of the site", evaluation, {{"act", "member_order"}, {"op", "add"}}, 404, "页面不存在"},
        {"the buyer's own page", evaluation, evaluate(buyer, "8004", "add"), 200, "提交评价"},
    };
    for (const auto& c : cases) {
        auto answer = open(c.page, c.fields);
        EXPECT_EQ(answer.status, c.status) << c.what;
        EXPECT_NE(answer.body.find(c.shows), std::string::npos) << c.what << ": " << answer.body;
    }

    auto save = evaluate(buyer, "8004", "save");
    // The rating goes along with the save. The same fields are sent twice below, as when a page is
    // submitted again.
    save.push_back({"praise", "1"});
    // The order of these two lines matters: the first save is kept, and the second finds the order
    // already evaluated.
    EXPECT_NE(open(evaluation, save).body.find("评价成功"), std::string::npos);
    EXPECT_NE(open(evaluation, save).body.find("该订单已评价"), std::string::npos) << "a second save is not kept";
    // Reads the order back through the API, since the page and the app's list have to agree about
    // the evaluation.
    auto received = post("member_order", "order_list", {{"key", buyer}, {"order_state", "40"}, {"curpage", "1"}});
    ASSERT_EQ(received.state, 1);
    for (const auto& order : received.datas) {
        if (order.value("order_id", std::string()) == "8004") {
            EXPECT_EQ(order.value("evaluation_state", std::string()), "1");
        }
    }
}

TEST(SandboxPicturesTest, KeepsDrawnPicturesWithinItsLimitAndDrawsOnlyWhatRecordsName) {
    std::string error;
    auto state = sandbox::State::openRepeatable(KOVI_SANDBOX_SEED_DIR, error);
    ASSERT_TRUE(state) << error;
    // The picture's number is checked against the record, so a third one is not drawn just because
    // the path is well formed.
    EXPECT_FALSE(sandbox::Pictures::order(*state, "goods/20511_3.jpg")) << "20511 has two pictures";
    EXPECT_FALSE(sandbox::Pictures::order(*state, "goods/99999.jpg"));
    // The path starts with a valid picture and goes on behind it, so it has to be matched to its
    // end.
    EXPECT_FALSE(sandbox::Pictures::order(*state, "goods/20511.jpg/../x"));
    // The list's picture is the detail's first.
    auto list = sandbox::Pictures::order(*state, "goods/20511.jpg");
    auto first = sandbox::Pictures::order(*state, "goods/20511_1.jpg");
    ASSERT_TRUE(list && first);
    // A limit of 122,880 bytes, small enough for the pictures drawn below to press against it.
    sandbox::Pictures pictures(120 * 1024);
    // Both orders have to give the same bytes, or the picture would change between the list and
    // the detail.
    EXPECT_EQ(pictures.draw(*list), pictures.draw(*first));
    for (const char* path : {"goods/20498.jpg", "goods/20533.jpg", "goods/20540.jpg", "goods/20552.jpg",
                             "goods/30102.jpg", "goods/40201.jpg", "banner/1.jpg"}) {
        // Paths the sample has no picture for are passed over, while one that is ordered must give
        // a picture.
        if (auto order = sandbox::Pictures::order(*state, path)) {
            EXPECT_TRUE(pictures.draw(*order)) << path;
        }
        // Checked after every path and not just at the end, so the limit may not be passed even
        // for a moment between two pictures.
        EXPECT_LE(pictures.keptBytes(), 120u * 1024) << path;
    }
}

}  // namespace
}  // namespace kovi::testing
