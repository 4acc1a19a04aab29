// The sandbox as a server under attack: requests a client could send to break
// it (page arithmetic, amounts and quantities read loosely, overflowing
// counts), sent to the real program over loopback. Each is answered with its
// refusal, nothing it keeps changes, and the sandbox goes on answering.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <regex>
#include <thread>
#include <sstream>

#include "platform/base/Text.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/ListenBacklog.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/tools/sandbox/SandboxLaunch.hpp"
#include "tests/tools/sandbox/SandboxWire.hpp"

namespace kovi::testing {
namespace {

constexpr const char* kHugePage = "9223372036854775807";

using Fields = std::vector<std::pair<std::string, std::string>>;

class SandboxHostileTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        dataDir = env.home() / "sandbox";
        origin = launchSandbox(sandbox, {.data = dataDir, .arguments = extraArguments});
        ASSERT_FALSE(origin.empty());
        wire = std::make_unique<SandboxWire>(sandboxPort(origin));
        auto login = wire->post("login", "index", {{"username", "linmo"}, {"password", "kovi2016"}, {"client", "ios"}});
        ASSERT_TRUE(login);
        ASSERT_EQ(login->state(), 1) << login->body;
        key = login->datas().value("key", std::string());
    }

    std::string stateText() const { return storedSandboxState(dataDir).dump(); }

    // The fields with "{key}" standing for the signed-in member's session key.
    Fields withKey(Fields fields) const {
        for (auto& [name, value] : fields) {
            if (value == "{key}") value = key;
        }
        return fields;
    }

    std::vector<std::string> extraArguments;
    std::filesystem::path dataDir;
    std::unique_ptr<ChildProcess> sandbox;
    std::string origin;
    std::unique_ptr<SandboxWire> wire;
    std::string key;
};

struct Hostile {
    const char* what;
    const char* method;
    const char* act;
    const char* op;
    Fields fields;
    int state;
    // The refusal's text; for an answer in state 1, "[]" asks for an empty list.
    const char* answer;
};

// Room for `files` open files in this process, and in a sandbox it starts
// afterwards; false when the system's limit does not allow them.
bool roomForFiles(rlim_t files) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    if (limit.rlim_cur < files && limit.rlim_max >= files) {
        limit.rlim_cur = files;
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    }
    return limit.rlim_cur >= files;
}

// A member signs in on a connection of their own and is answered at once.
void expectASignInAtOnce(int port) {
    const auto start = std::chrono::steady_clock::now();
    SandboxWire member(port);
    auto login = member.post("login", "index", {{"username", "linmo"}, {"password", "kovi2016"}, {"client", "ios"}});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(login) << "no answer beside the other connections";
    EXPECT_EQ(login->state(), 1) << login->body;
    EXPECT_LT(seconds, 1 * kRealTimeAllowance);
}

TEST_F(SandboxHostileTest, EachHostileRequestIsRefusedAndChangesNothing) {
    const std::vector<Hostile> cases = {
        // Page arithmetic: past the end is an empty page, never a read before the list.
        {"huge page of evaluations", "GET", "goods", "goods_evaluation",
         {{"goods_id", "20511"}, {"type", "1"}, {"curpage", kHugePage}}, 1, "[]"},
        {"huge page of paintings", "GET", "paintings", "paintings_list",
         {{"gc_id", "0"}, {"gc_sort", "1"}, {"curpage", kHugePage}}, 1, "[]"},
        {"huge page of videos", "GET", "videos", "videos_list", {{"curpage", kHugePage}}, 1, "[]"},
        {"huge page of bulletins", "GET", "home_page", "notice_list_all", {{"curpage", kHugePage}}, 1, "[]"},
        {"huge page of the live hall", "POST", "liveshow", "LiveHall", {{"key", "{key}"}, {"curpage", kHugePage}}, 1,
         "[]"},
        {"huge page of a search", "GET", "home_page", "search_goods_list",
         {{"gc_id", "1"}, {"curpage", kHugePage}}, 1, "[]"},
        {"huge page of favorites", "POST", "member_favorites", "favorites_list",
         {{"key", "{key}"}, {"curpage", kHugePage}}, 1, "[]"},
        {"page past any number", "GET", "paintings", "paintings_list", {{"curpage", "99999999999999999999999"}}, 1,
         "[]"},
        {"page that is no number", "GET", "paintings", "paintings_list", {{"curpage", "2abc"}}, 0, "参数错误"},
        {"replies at a huge page", "GET", "goods", "goods_evaluation_responds",
         {{"target_geval_id", "1"}, {"curpage", kHugePage}}, 0, "该评论不存在"},
        // Amounts: exactly yuan and fen, or nothing.
        {"withdrawal of half a fen", "POST", "member_index", "pd_cash_add",
         {{"key", "{key}"}, {"pdc_amount", "0.005"}, {"pdc_bank_user", "林墨"}, {"pdc_type", "1"},
          {"pdc_zhifubao", "a@b.c"}},
         0, "请输入正确的提现金额"},
        {"withdrawal of \"1.\"", "POST", "member_index", "pd_cash_add",
         {{"key", "{key}"}, {"pdc_amount", "1."}, {"pdc_bank_user", "林墨"}, {"pdc_type", "1"}, {"pdc_zhifubao", "a"}},
         0, "请输入正确的提现金额"},
        {"withdrawal of \".5\"", "POST", "member_index", "pd_cash_add",
         {{"key", "{key}"}, {"pdc_amount", ".5"}, {"pdc_bank_user", "林墨"}, {"pdc_type", "1"}, {"pdc_zhifubao", "a"}},
         0, "请输入正确的提现金额"},
        {"withdrawal of \"1e1\"", "POST", "member_index", "pd_cash_add",
         {{"key", "{key}"}, {"pdc_amount", "1e1"}, {"pdc_bank_user", "林墨"}, {"pdc_type", "1"}, {"pdc_zhifubao", "a"}},
         0, "请输入正确的提现金额"},
        {"withdrawal of a negative amount", "POST", "member_index", "pd_cash_add",
         {{"key", "{key}"}, {"pdc_amount", "-5"}, {"pdc_bank_user", "林墨"}, {"pdc_type", "1"}, {"pdc_zhifubao", "a"}},
         0, "请输入正确的提现金额"},
        {"withdrawal past any balance", "POST", "member_index", "pd_cash_add",
         {{"key", "{key}"}, {"pdc_amount", "99999999999999999"}, {"pdc_bank_user", "林墨"}, {"pdc_type", "1"},
          {"pdc_zhifubao", "a"}},
         0, "请输入正确的提现金额"},
        {"recharge of 10.99", "POST", "member_dorlo", "dorlo_add",
         {{"key", "{key}"}, {"member_add_dorlo", "10.99"}, {"dlr_payment_code", "alipay"}}, 0, "充值金额不正确"},
        {"recharge of \"10abc\"", "POST", "member_dorlo", "dorlo_add",
         {{"key", "{key}"}, {"member_add_dorlo", "10abc"}, {"dlr_payment_code", "alipay"}}, 0, "充值金额不正确"},
        {"recharge of \"1e1\"", "POST", "member_dorlo", "dorlo_add",
         {{"key", "{key}"}, {"member_add_dorlo", "1e1"}, {"dlr_payment_code", "alipay"}}, 0, "充值金额不正确"},
        {"recharge of \"010\"", "POST", "member_dorlo", "dorlo_add",
         {{"key", "{key}"}, {"member_add_dorlo", "010"}, {"dlr_payment_code", "alipay"}}, 0, "充值金额不正确"},
        {"withdrawal of \"01.00\"", "POST", "member_index", "pd_cash_add",
         {{"key", "{key}"}, {"pdc_amount", "01.00"}, {"pdc_bank_user", "林墨"}, {"pdc_type", "1"}, {"pdc_zhifubao", "a"}},
         0, "请输入正确的提现金额"},
        {"withdrawal of \"010\"", "POST", "member_index", "pd_cash_add",
         {{"key", "{key}"}, {"pdc_amount", "010"}, {"pdc_bank_user", "林墨"}, {"pdc_type", "1"}, {"pdc_zhifubao", "a"}},
         0, "请输入正确的提现金额"},
        {"withdrawal of nothing", "POST", "member_index", "pd_cash_add",
         {{"key", "{key}"}, {"pdc_amount", "0.00"}, {"pdc_bank_user", "林墨"}, {"pdc_type", "1"}, {"pdc_zhifubao", "a"}},
         0, "提现金额必须大于0"},
        {"exchange of \"0100\" dorlo", "POST", "member_dorlo", "dorlo_exchange",
         {{"key", "{key}"}, {"member_exchange_dorlo", "0100"}}, 0, "参数错误"},
        {"exchange of \"100abc\" dorlo", "POST", "member_dorlo", "dorlo_exchange",
         {{"key", "{key}"}, {"member_exchange_dorlo", "100abc"}}, 0, "参数错误"},
        {"balance payment of half a fen", "POST", "member_buy", "buy_step2",
         {{"key", "{key}"}, {"cart_id", "30102|1"}, {"ifcart", "0"}, {"is_video", "1"}, {"pd_pay", "1"},
          {"pd_amount", "0.005"}, {"member_paypwd", "x"}},
         0, "余额支付金额不正确"},
        {"search under a price that is no amount", "GET", "home_page", "search_goods_list",
         {{"gc_id", "1"}, {"goods_price_low", "1e3"}}, 0, "参数错误"},
        // Quantities: whole, positive, within the stock.
        {"a quantity of 1.5", "POST", "member_cart", "cart_add",
         {{"key", "{key}"}, {"goods_id", "20540"}, {"quantity", "1.5"}}, 0, "参数错误"},
        {"a quantity of \"01\"", "POST", "member_cart", "cart_add",
         {{"key", "{key}"}, {"goods_id", "20540"}, {"quantity", "01"}}, 0, "参数错误"},
        {"a page of \"02\"", "GET", "paintings", "paintings_list", {{"curpage", "02"}}, 0, "参数错误"},
        {"a quantity of zero", "POST", "member_cart", "cart_add",
         {{"key", "{key}"}, {"goods_id", "20540"}, {"quantity", "0"}}, 0, "购买数量不正确"},
        {"a negative quantity", "POST", "member_cart", "cart_add",
         {{"key", "{key}"}, {"goods_id", "20540"}, {"quantity", "-3"}}, 0, "购买数量不正确"},
        {"the largest quantity", "POST", "member_cart", "cart_add",
         {{"key", "{key}"}, {"goods_id", "20540"}, {"quantity", kHugePage}}, 0, "库存不足"},
        {"a quantity past any integer", "POST", "member_cart", "cart_add",
         {{"key", "{key}"}, {"goods_id", "20540"}, {"quantity", "99999999999999999999"}}, 0, "参数错误"},
        {"a buying line of 1.5", "POST", "member_buy", "buy_step1",
         {{"key", "{key}"}, {"cart_id", "20540|1.5"}, {"ifcart", "0"}}, 0, "参数错误"},
        {"a buying line past the stock", "POST", "member_buy", "buy_step1",
         {{"key", "{key}"}, {"cart_id", "20511|2"}, {"ifcart", "0"}}, 0, "库存不足"},
        {"a voucher priced \"5x\"", "POST", "member_buy", "buy_step2",
         {{"key", "{key}"}, {"cart_id", "30102|1"}, {"ifcart", "0"}, {"is_video", "1"}, {"voucher", "1|5x"}}, 0,
         "参数错误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = stateText();
        auto answer = std::string(c.method) == "GET" ? wire->get(c.act, c.op, withKey(c.fields))
                                                     : wire->post(c.act, c.op, withKey(c.fields));
        ASSERT_TRUE(answer) << "no answer: the sandbox " << (sandbox->wait(0.5) >= 0 ? "ended" : "hung");
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->state(), c.state) << answer->body;
        if (std::string(c.answer) == "[]") {
            EXPECT_EQ(answer->datas(), base::Value::array()) << answer->body;
        } else {
            EXPECT_EQ(answer->text(), c.answer) << answer->body;
        }
        EXPECT_EQ(stateText(), before);
    }
    // Still answering everyone.
    auto home = wire->get("home_page", "home_page", {});
    ASSERT_TRUE(home);
    EXPECT_EQ(home->state(), 1);
}

// An account text of about 44 KB, or a valid address of 65,000 characters,
// once ran a worker's stack out in the mail check and ended the sandbox; a
// member's 600 replies of 64 KiB each once made the state 40 MB.
TEST_F(SandboxHostileTest, LongAccountTextsAndFieldsPastTheirBoundsAreRefused) {
    const std::string longMail = std::string(65000 - 7, 'a') + "@kovi.cn";
    const std::string longText = std::string(44 * 1024, 'a');
    const std::vector<Hostile> cases = {
        {"a registration by mail of 44 KB", "POST", "login", "register",
         {{"username", longText}, {"password", "secret-27"}, {"password_confirm", "secret-27"}, {"type", "2"}}, 0,
         "账号过长"},
        {"a registration code for a valid 65,000-character address", "POST", "login", "registidentifycode",
         {{"username", longMail}}, 0, "账号过长"},
        {"a reset code for 44 KB", "POST", "login", "forgetidentifycode", {{"username", longText}}, 0, "账号过长"},
        {"a reset mail for a valid 65,000-character address", "POST", "login", "find_password",
         {{"member_name", longMail}}, 0, "账号过长"},
        {"two at signs", "POST", "login", "registidentifycode", {{"username", "a@b@kovi.cn"}}, 0, "请输入正确的手机号"},
        {"a space in an address", "POST", "login", "registidentifycode", {{"username", "a b@kovi.cn"}}, 0,
         "请输入正确的手机号"},
        {"a domain without a dot", "POST", "login", "registidentifycode", {{"username", "a@kovi"}}, 0, "请输入正确的手机号"},
        {"a password of 65 characters", "POST", "login", "register",
         {{"username", "a@kovi.cn"}, {"password", std::string(65, 'p')}, {"password_confirm", std::string(65, 'p')},
          {"type", "2"}},
         0, "密码长度不能超过64位"},
        {"an evaluation reply of 501 characters", "POST", "member_index", "member_responds_add",
         {{"key", "{key}"}, {"goods_id", "20511"}, {"target_geval_id", "0"}, {"is_praise", "1"},
          {"geval_content", std::string(501, 'r')}},
         0, "评论不能超过500字"},
        {"a withdrawal to a name of 33 characters", "POST", "member_index", "pd_cash_add",
         {{"key", "{key}"}, {"pdc_amount", "1.00"}, {"pdc_bank_user", std::string(33, 'n')}, {"pdc_type", "1"},
          {"pdc_zhifubao", "a@b.c"}},
         0, "姓名过长"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = stateText();
        auto answer = wire->post(c.act, c.op, withKey(c.fields));
        ASSERT_TRUE(answer) << "no answer: the sandbox " << (sandbox->wait(0.5) >= 0 ? "ended" : "hung");
        EXPECT_EQ(answer->state(), c.state) << answer->body;
        EXPECT_EQ(answer->text(), c.answer) << answer->body;
        EXPECT_EQ(stateText(), before);
    }
    // The longest address a mail server takes gets its code.
    auto longest = wire->post("login", "registidentifycode", {{"username", std::string(246, 'a') + "@kovi.cn"}});
    ASSERT_TRUE(longest);
    EXPECT_EQ(longest->text(), "验证码已发送") << longest->body;
    // A reply of 500 characters, Chinese ones counted as one each, is kept.
    auto kept = wire->post("member_index", "member_responds_add",
                           withKey({{"key", "{key}"}, {"goods_id", "20511"}, {"target_geval_id", "0"}, {"is_praise", "1"},
                                    {"geval_content", [] {
                                         std::string text;
                                         for (int i = 0; i < 500; ++i) text += "好";
                                         return text;
                                     }()}}));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->state(), 1) << kept->body;
}

// Two adds of the largest quantity once left a cart line of -2.
TEST_F(SandboxHostileTest, CartAddsStayWithinTheStockWhateverTheyAddUpTo) {
    auto add = [&](const char* quantity) {
        auto answer = wire->post("member_cart", "cart_add", withKey({{"key", "{key}"}, {"goods_id", "20540"}, {"quantity", quantity}}));
        return answer ? answer->body : std::string("(no answer)");
    };
    // 雪夜归舟 has 10 in stock.
    EXPECT_NE(add("6").find("\"state\":1"), std::string::npos);
    EXPECT_NE(add("5").find("库存不足"), std::string::npos);
    EXPECT_NE(add(kHugePage).find("库存不足"), std::string::npos);
    EXPECT_NE(add("4").find("\"state\":1"), std::string::npos);
    auto cart = wire->post("member_cart", "cart_list", withKey({{"key", "{key}"}}));
    ASSERT_TRUE(cart);
    ASSERT_EQ(cart->state(), 1) << cart->body;
    EXPECT_EQ(cart->datas()[0]["cart_list"][0].value("goods_num", std::string()), "10") << cart->body;
}

// A test's kept connection, used again after a pause longer than the
// sandbox's keep-alive wait, had been closed by the sandbox and got no answer.
TEST_F(SandboxHostileTest, AClientBackAfterTheKeepAliveWaitIsAnsweredOnANewConnection) {
    ASSERT_TRUE(wire->closedWithin(3 * kRealTimeAllowance)) << "an idle kept-alive connection is closed";
    auto home = wire->get("home_page", "home_page", {});
    ASSERT_TRUE(home);
    EXPECT_EQ(home->state(), 1);
}

// 260 guesses a second once went against a code that was never used up.
TEST_F(SandboxHostileTest, AResetCodeIsLockedAfterItsTriesAndNewCodesAreRationed) {
    auto sent = wire->post("login", "forgetidentifycode", {{"username", "13800000000"}});
    ASSERT_TRUE(sent);
    ASSERT_EQ(sent->state(), 1) << sent->body;
    auto line = sandbox->waitFor(std::regex(R"(SMS code for 13800000000: (\d{6}))"));
    ASSERT_TRUE(line);
    const std::string code = (*line)[1].str();
    const std::string wrong = code == "000000" ? "111111" : "000000";
    auto reset = [&](const std::string& captcha) {
        auto answer = wire->post("member_pwd", "forget_pwd",
                                 {{"username", "13800000000"}, {"captcha", captcha}, {"password", "guessed-1"},
                                  {"confirm_password", "guessed-1"}});
        return answer ? answer->text() : std::string("(no answer)");
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(reset(wrong), "验证码错误");
    EXPECT_EQ(reset(code), "验证码错误") << "the code is spent";
    auto again = wire->post("login", "forgetidentifycode", {{"username", "13800000000"}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text(), "验证码发送过于频繁，请稍后再试");
    auto login = wire->post("login", "index", {{"username", "linmo"}, {"password", "kovi2016"}});
    ASSERT_TRUE(login);
    EXPECT_EQ(login->state(), 1) << "the password is unchanged";
}

// Invalid UTF-8 once made the state unwritable: every later change failed.
TEST_F(SandboxHostileTest, TextsThatAreNotUtf8AreRefusedAtTheDoorAndLaterChangesAreKept) {
    const std::vector<Hostile> cases = {
        {"feedback of invalid bytes", "POST", "member_index", "member_feedback", {{"key", "{key}"}, {"content", "好\xff\xfe"}},
         0, "请求内容不是有效的UTF-8文本"},
        {"an e-mail registration with an invalid byte", "POST", "login", "register",
         {{"username", "a\xc0@b.cn"}, {"password", "secret-27"}, {"password_confirm", "secret-27"}, {"type", "2"}}, 0,
         "请求内容不是有效的UTF-8文本"},
        {"an invalid byte in a parameter's name", "GET", "home_page", "home_page", {{"x\xed\xa0\x80", "1"}}, 0,
         "请求内容不是有效的UTF-8文本"},
        {"an overlong slash", "GET", "goods", "goods_info", {{"goods_id", "\xc0\xaf"}}, 0, "请求内容不是有效的UTF-8文本"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = stateText();
        auto answer = std::string(c.method) == "GET" ? wire->get(c.act, c.op, withKey(c.fields))
                                                     : wire->post(c.act, c.op, withKey(c.fields));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->state(), c.state) << answer->body;
        EXPECT_EQ(answer->text(), c.answer) << answer->body;
        EXPECT_EQ(stateText(), before);
    }
    auto again = wire->post("login", "index", {{"username", "linmo"}, {"password", "kovi2016"}, {"client", "ios"}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->state(), 1) << again->body;
    EXPECT_NE(stateText().find(again->datas().value("key", std::string("?"))), std::string::npos)
        << "the new session is written";
}

// A 256 MiB body was read whole and a 64 MiB feedback kept in the state.
TEST_F(SandboxHostileTest, LargeBodiesAreRefusedBeforeTheyAreReadAndLongTextsLiveInFiles) {
    // Only the head: a server that waited for the body would never answer.
    SandboxWire huge(sandboxPort(origin));
    ASSERT_TRUE(huge.send("POST /mobile/index.php?act=member_index&op=member_feedback HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 268435456\r\n\r\nkey=" +
                          key));
    auto refused = huge.read(10 * kRealTimeAllowance);
    ASSERT_TRUE(refused) << "no answer before the body";
    EXPECT_EQ(refused->status, 413);
    EXPECT_EQ(refused->text(), "请求内容过大");

    const auto before = stateText();
    auto tooLong = wire->post("member_index", "member_feedback", withKey({{"key", "{key}"}, {"content", std::string(70 * 1024, 'a')}}));
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(tooLong->status, 413);
    EXPECT_EQ(stateText(), before);

    // A picture past the avatar's limit, in a multipart body.
    SandboxWire upload(sandboxPort(origin));
    const std::string boundary = "kovi-boundary";
    std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"key\"\r\n\r\n" + key + "\r\n--" +
                       boundary + "\r\nContent-Disposition: form-data; name=\"img\"; filename=\"a.jpg\"\r\n" +
                       "Content-Type: image/jpeg\r\n\r\n\xff\xd8" + std::string(5 << 20, 'x') + "\r\n--" + boundary +
                       "--\r\n";
    ASSERT_TRUE(upload.send("POST /mobile/index.php?act=member_index&op=member_info_add HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Type: multipart/form-data; boundary=" + boundary + "\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n"));
    // The refusal comes while the body is still on its way; the rest is never read.
    std::thread sending([&] { upload.send(body); });
    auto pictureRefused = upload.read(10 * kRealTimeAllowance);
    upload.hangUp();
    sending.join();
    ASSERT_TRUE(pictureRefused);
    EXPECT_EQ(pictureRefused->status, 413);
    EXPECT_EQ(stateText(), before);

    // A long feedback is kept, in a file of its own.
    const std::string longText = std::string(10 * 1024, 'b') + "长文";
    auto kept = wire->post("member_index", "member_feedback", withKey({{"key", "{key}"}, {"content", longText}}));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->state(), 1) << kept->body;
    EXPECT_EQ(stateText().find(longText), std::string::npos);
    bool found = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataDir / "files")) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        found = found || bytes.str() == longText;
    }
    EXPECT_TRUE(found) << "the feedback's file under the data folder";
}

// 46 refused bodies of 50 MB once took the sandbox from 386 MB to 2.9 GB: a
// refused body was still read, and one sent where none is taken was read whole.
TEST_F(SandboxHostileTest, ARefusedBodyIsNeverReadAndItsConnectionEndsWithTheAnswer) {
    const std::string fifty = "Content-Length: 52428800\r\n\r\n";
    const struct {
        const char* what;
        std::string head;
    } cases[] = {
        {"a feedback past the limit", "POST /mobile/index.php?act=member_index&op=member_feedback HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                      "Content-Type: application/x-www-form-urlencoded\r\n" + fifty},
        {"a body to a read", "GET /mobile/index.php?act=home_page&op=home_page HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fifty},
        {"a body where no page takes one", "POST /pictures/goods/20511_1.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fifty},
        {"a small body where no page takes one",
         "POST /mobile/appsetting/about.html HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 10\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SandboxWire refused(sandboxPort(origin));
        // A little of the body follows the head; the rest never comes.
        ASSERT_TRUE(refused.send(c.head + std::string(4096, 'x')));
        auto answer = refused.read(5 * kRealTimeAllowance);
        ASSERT_TRUE(answer) << "no answer before the body";
        EXPECT_EQ(answer->status, 413);
        EXPECT_EQ(answer->headers["connection"], "close");
        EXPECT_TRUE(refused.closedWithin(1 * kRealTimeAllowance)) << "the sandbox waits for the rest of the body";
    }
    // Requests the server cannot read at all are answered without a client's
    // port: ending their connection must never end the listening one.
    for (int i = 0; i < 3; ++i) {
        SandboxWire garbled(sandboxPort(origin));
        ASSERT_TRUE(garbled.send("NOT HTTP AT ALL\r\n\r\n"));
        auto answer = garbled.read(5 * kRealTimeAllowance);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400);
    }
    auto home = wire->get("home_page", "home_page", {});
    ASSERT_TRUE(home);
    EXPECT_EQ(home->state(), 1);
}

// The stop thread once outlived main's locals it used: a second SIGTERM while
// the sandbox stopped locked a mutex that had gone.
TEST_F(SandboxHostileTest, AnyNumberOfStopSignalsEndTheSandboxWithZero) {
    EXPECT_EQ(endUnderStopSignals(*sandbox), 0);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        std::unique_ptr<ChildProcess> again;
        ASSERT_FALSE(launchSandbox(again, {.data = dataDir}).empty());
        EXPECT_EQ(endUnderStopSignals(*again), 0);
    }
}

// With a backlog of five, connections past a few dozen clients at once were
// dropped and came again only after a second or more.
TEST_F(SandboxHostileTest, ItListensWithABacklogFitForAServer) {
    EXPECT_GE(listenBacklog(sandboxPort(origin)).value_or(0), 128);
}

// Ten 100 MB uploads without a key were each read whole before "请登录", and
// a chunked body was read to the largest size any operation takes.
TEST_F(SandboxHostileTest, ABodyIsRefusedBeforeItIsReadFromWhoMayNotSendItAndPastItsOperationsSize) {
    auto other = wire->post("login", "index", {{"username", "qingshan"}, {"password", "kovi2016"}, {"client", "ios"}});
    ASSERT_TRUE(other);
    const auto notSeller = other->datas().value("key", std::string());
    const std::string boundary = "kovi-boundary";
    auto upload = [&](const std::string& query, const std::string& texts) {
        return "POST /mobile/index.php?act=member_onsell&op=upload_videos" + query +
               " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=" + boundary +
               "\r\nContent-Length: 104857600\r\n\r\n" + texts + "--" + boundary +
               "\r\nContent-Disposition: form-data; name=\"video\"; filename=\"a.mov\"\r\n"
               "Content-Type: video/quicktime\r\n\r\n" + std::string(1 << 20, 'v');
    };
    auto text = [&](const std::string& name, const std::string& value) {
        return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    };
    std::string chunks;
    for (int i = 0; i < 3; ++i) chunks += "100000\r\n" + std::string(1 << 20, 'x') + "\r\n";
    const struct {
        const char* what;
        std::string request;
        int status;
        std::string answer;
    } cases[] = {
        {"an upload without a key", upload("", ""), 200, "请登录"},
        {"an upload with a key no session has", upload("", text("key", "0123456789abcdef")), 200, "请登录"},
        {"an upload whose address carries a key no session has", upload("&key=0123456789abcdef", ""), 200, "请登录"},
        {"an upload by a member who is no verified seller", upload("", text("key", notSeller)), 200,
         "您现在不是v认证会员，请您先到“个人设置”提交认证信息"},
        {"a chunked sign-in past a form's size",
         "POST /mobile/index.php?act=login&op=index HTTP/1.1\r\nHost: 127.0.0.1\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks,
         413, "请求内容过大"},
        {"a sized sign-in past a form's size",
         "POST /mobile/index.php?act=login&op=index HTTP/1.1\r\nHost: 127.0.0.1\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 2097152\r\n\r\n",
         413, "请求内容过大"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SandboxWire refused(sandboxPort(origin));
        ASSERT_TRUE(refused.connect());
        // What is sent is less than the body announced: an answer that waits for the rest never comes.
        std::thread sending([&] { refused.send(c.request); });
        auto answer = refused.read(5 * kRealTimeAllowance);
        const bool closed = answer && refused.closedWithin(1 * kRealTimeAllowance);
        refused.hangUp();
        sending.join();
        ASSERT_TRUE(answer) << "no answer before the body";
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(answer->text(), c.answer);
        EXPECT_EQ(answer->headers["connection"], "close");
        EXPECT_TRUE(closed) << "the sandbox waits for the rest of the body";
    }
    // A verified seller's upload still arrives whole.
    const std::string video = std::string(2 << 20, 'v');
    SandboxWire seller(sandboxPort(origin));
    const std::string body = text("key", key) + "--" + boundary +
                             "\r\nContent-Disposition: form-data; name=\"video\"; filename=\"a.mov\"\r\n"
                             "Content-Type: video/quicktime\r\n\r\n" + video + "\r\n--" + boundary + "--\r\n";
    auto uploaded = seller.exchange("POST /mobile/index.php?act=member_onsell&op=upload_videos HTTP/1.1\r\n"
                                    "Host: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=" + boundary +
                                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body,
                                    10 * kRealTimeAllowance);
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->state(), 1) << uploaded->body;
}

// A keyless upload whose multipart body never started a part was read whole,
// 100 MB, before its 400: the parser skipped what was no part without end.
// Here only a megabyte of each body is sent: an answer that waits for the
// rest comes only when the read gives up on its pause.
TEST_F(SandboxHostileTest, AMultipartBodyInWhichNoPartStartsIsRefusedLongBeforeItsEnd) {
    const std::string boundary = "kovi-boundary";
    const std::string megabyte(1 << 20, 'x');
    std::string headerLines;
    while (headerLines.size() < megabyte.size()) headerLines += "X-Filler: " + std::string(50, 'y') + "\r\n";
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"bytes that are no part at all", megabyte},
        {"a part whose header lines never end",
         "--" + boundary + "\r\nContent-Disposition: form-data; name=\"video\"; filename=\"a.mov\"\r\n" + headerLines},
        {"a part followed by bytes that are neither another part nor the end",
         "--" + boundary + "\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\n山水\r\n--" + boundary + megabyte},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SandboxWire upload(sandboxPort(origin));
        ASSERT_TRUE(upload.connect());
        const std::string request = "POST /mobile/index.php?act=member_onsell&op=upload_videos HTTP/1.1\r\n"
                                    "Host: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=" + boundary +
                                    "\r\nContent-Length: 104857600\r\n\r\n" + c.body;
        std::thread sending([&] { upload.send(request); });
        auto answer = upload.read(1 * kRealTimeAllowance);
        const bool closed = answer && upload.closedWithin(1 * kRealTimeAllowance);
        upload.hangUp();
        sending.join();
        ASSERT_TRUE(answer) << "no answer while the rest of the body was awaited";
        EXPECT_EQ(answer->status, 400);
        EXPECT_EQ(answer->text(), "参数错误");
        EXPECT_TRUE(closed);
    }
    auto home = wire->get("home_page", "home_page", {});
    ASSERT_TRUE(home);
    EXPECT_EQ(home->state(), 1);
}

TEST_F(SandboxHostileTest, AStateThatCannotBeWrittenIsAnErrorUndoneAndTheNextWriteSucceeds) {
    // Where changes are written, a folder: the write fails.
    const auto journal = dataDir / "state.json.journal";
    const auto aside = dataDir / "journal.aside";
    const auto before = stateText();
    std::filesystem::rename(journal, aside);
    std::filesystem::create_directories(journal / "x");
    auto failed = wire->post("member_cart", "cart_add", withKey({{"key", "{key}"}, {"goods_id", "20540"}, {"quantity", "1"}}));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 500);
    EXPECT_EQ(failed->text(), "服务器暂时无法保存，请稍后再试");
    auto cart = wire->post("member_cart", "cart_list", withKey({{"key", "{key}"}}));
    ASSERT_TRUE(cart);
    EXPECT_EQ(cart->datas(), base::Value::array()) << "the change that was not saved is undone: " << cart->body;
    EXPECT_TRUE(sandbox->waitFor(std::regex("cart_add: cannot save the state; the change is undone")));

    std::filesystem::remove_all(journal);
    std::filesystem::rename(aside, journal);
    EXPECT_EQ(stateText(), before) << "nothing of the failed change was kept";
    auto saved = wire->post("member_cart", "cart_add", withKey({{"key", "{key}"}, {"goods_id", "20540"}, {"quantity", "2"}}));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->state(), 1) << saved->body;
    EXPECT_NE(stateText(), before);
}

// A post code of Chinese characters was cut to its first ten bytes, in the
// middle of a character: the address was kept as no UTF-8, and from then on
// the buyer's address book and, once an order went to that address, the
// seller's order pages answered 500.
TEST_F(SandboxHostileTest, ATextCutAtItsLimitKeepsWholeCharactersAndEveryPageShowingItAnswers) {
    auto signedIn = wire->post("login", "index", {{"username", "qingshan"}, {"password", "kovi2016"}, {"client", "ios"}});
    ASSERT_TRUE(signedIn);
    const auto buyer = signedIn->datas().value("key", std::string());
    const std::string kept = "一二三四五六七八九十";
    auto added = wire->post("member_address", "address_add",
                            {{"key", buyer}, {"true_name", "青衫"}, {"mob_phone", "13800000021"}, {"province_id", "9"},
                             {"city_id", "39"}, {"area_id", "40"}, {"address", "南京东路1号"}, {"post_code", kept + "壹"}});
    ASSERT_TRUE(added);
    ASSERT_EQ(added->status, 200);
    ASSERT_EQ(added->state(), 1) << added->body;
    const auto addressId = added->datas().value("address_id", std::string());
    auto answersWithTheCode = [&](const std::optional<WireAnswer>& answer) {
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->state(), 1) << answer->body;
        EXPECT_TRUE(base::text::isValidUtf8(answer->body));
        EXPECT_NE(answer->body.find("\"" + kept + "\""), std::string::npos) << "ten characters whole: " << answer->body;
    };
    answersWithTheCode(wire->post("member_address", "address_list", {{"key", buyer}}));
    answersWithTheCode(wire->post("member_address", "member_default_address", {{"key", buyer}}));
    answersWithTheCode(wire->post("member_address", "address_info", {{"key", buyer}, {"address_id", addressId}}));

    auto placed = wire->post("member_buy", "buy_step2",
                             {{"key", buyer}, {"cart_id", "20511|1"}, {"ifcart", "0"}, {"address_id", addressId}});
    ASSERT_TRUE(placed);
    ASSERT_EQ(placed->state(), 1) << placed->body;
    auto sold = wire->post("member_sell_order", "order_list", {{"key", key}, {"order_state", "10"}});
    answersWithTheCode(sold);
    ASSERT_TRUE(sold && sold->datas().is_array() && !sold->datas().empty());
    const auto orderId = sold->datas()[0].value("order_id", std::string());
    answersWithTheCode(wire->post("member_sell_order", "member_order_info", {{"key", key}, {"order_id", orderId}}));
}

// A state holding a text that is no UTF-8 (kept by a sandbox before texts
// were cut by characters, or written by hand) once made every page showing
// it answer 500; such a state file was not even read at a start.
TEST_F(SandboxHostileTest, AStoredTextThatIsNoUtf8NeverFailsAPage) {
    sandbox.reset();
    const std::string marker = "BROKEN-POST-CODE";
    {
        auto state = storedSandboxState(dataDir);
        ASSERT_TRUE(state.is_object());
        bool placed = false;
        for (auto& address : state["addresses"]) {
            if (address.value("member_id", std::string()) == "15" && !placed) {
                address["post_code"] = marker;
                placed = true;
            }
        }
        ASSERT_TRUE(placed) << "linmo has an address";
        for (auto& order : state["orders"]) {
            if (order.value("order_id", std::string()) == "8011") order["reciver_info"]["post_code"] = marker;
        }
        std::string text = state.dump();
        // Three characters and the first two bytes of a fourth.
        for (std::size_t at; (at = text.find(marker)) != std::string::npos;) {
            text.replace(at, marker.size(), "一二三\xE5\x9B");
        }
        std::ofstream out(dataDir / "state.json", std::ios::binary | std::ios::trunc);
        out << text;
    }
    origin = launchSandbox(sandbox, {.data = dataDir});
    ASSERT_FALSE(origin.empty()) << "a state file with a broken text starts";
    wire = std::make_unique<SandboxWire>(sandboxPort(origin));
    auto login = wire->post("login", "index", {{"username", "linmo"}, {"password", "kovi2016"}, {"client", "ios"}});
    ASSERT_TRUE(login);
    key = login->datas().value("key", std::string());
    auto answers = [&](const std::optional<WireAnswer>& answer) {
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->state(), 1) << answer->body;
        EXPECT_TRUE(base::text::isValidUtf8(answer->body));
        EXPECT_NE(answer->body.find("一二三\uFFFD"), std::string::npos) << "the broken character reads as U+FFFD";
    };
    auto book = wire->post("member_address", "address_list", {{"key", key}});
    answers(book);
    answers(wire->post("member_address", "member_default_address", {{"key", key}}));
    ASSERT_TRUE(book && book->datas().is_array() && !book->datas().empty());
    for (const auto& address : book->datas()) {
        if (address.value("post_code", std::string()).find("一二三") != 0) continue;
        answers(wire->post("member_address", "address_info",
                           {{"key", key}, {"address_id", address.value("address_id", std::string())}}));
    }
    answers(wire->post("member_sell_order", "order_list", {{"key", key}, {"order_state", "20"}}));
    answers(wire->post("member_sell_order", "member_order_info", {{"key", key}, {"order_id", "8011"}}));
}

// member_info_add took a résumé holding a NUL, U+202E or U+2067, and anyone
// read it on the member's page; other stored texts had no rule at all.
TEST_F(SandboxHostileTest, EveryStoredTextRefusesControlCharactersAndOnlyTextsOfSeveralLinesKeepTheirLines) {
    const struct {
        const char* what;
        const char* act;
        const char* op;
        Fields fields;
        const char* refusal;
    } refused[] = {
        {"a résumé with a NUL", "member_index", "member_info_add",
         {{"key", "{key}"}, {"member_personal_resume", std::string("一九九〇年生\0于杭州", 28)}}, "个人履历不能包含控制字符"},
        {"a résumé with a right-to-left override", "member_index", "member_info_add",
         {{"key", "{key}"}, {"member_personal_resume", "一九九〇年生\u202E州杭于"}}, "个人履历不能包含控制字符"},
        {"a résumé with a right-to-left isolate", "member_index", "member_info_add",
         {{"key", "{key}"}, {"member_personal_resume", "第一行\n\u2067第二行"}}, "个人履历不能包含控制字符"},
        {"a post code with a tab", "member_address", "address_add",
         {{"key", "{key}"}, {"true_name", "林墨"}, {"mob_phone", "13800000015"}, {"province_id", "9"},
          {"city_id", "39"}, {"area_id", "40"}, {"address", "南京东路1号"}, {"post_code", "200\t001"}},
         "邮编不能包含控制字符"},
        {"feedback with an escape", "member_index", "member_feedback",
         {{"key", "{key}"}, {"content", "好用\x1b[2J"}}, "反馈内容不能包含控制字符"},
        {"a post with an override", "member_index", "member_traces_add", {{"key", "{key}"}, {"trace_content", "新作\u202E"}},
         "内容不能包含控制字符"},
        {"a field no rule names", "member_index", "member_info_add",
         {{"key", "{key}"}, {"member_wx_openid", std::string("wx\0", 3)}}, "内容不能包含控制字符"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const auto before = stateText();
        auto answer = wire->post(c.act, c.op, withKey(c.fields));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->state(), 0) << answer->body;
        EXPECT_EQ(answer->text(), c.refusal);
        EXPECT_EQ(stateText(), before);
    }
    auto page = [&] { return wire->post("friends_home_page", "friends_home", {{"member_id", "15"}}); };
    const std::string resume = "一九九〇年生于杭州\r\n\t二〇一六年 墨林画室\n";
    auto saved = wire->post("member_index", "member_info_add", withKey({{"key", "{key}"}, {"member_personal_resume", resume}}));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->state(), 1) << saved->body;
    auto shown = page();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->datas().value("member_personal_resume", std::string()), resume)
        << "a text of several lines keeps its line breaks and tabs";
}

// Eight connections trickling a byte at a time once held every worker for as
// long as they liked. Here the sandbox has just eight workers and a one-second
// request limit.
class SandboxSlowClientTest : public SandboxHostileTest {
protected:
    SandboxSlowClientTest() { extraArguments = {"--workers", "8", "--request-seconds", "1"}; }
};

TEST_F(SandboxSlowClientTest, EightSlowClientsAreCutOffAndAnOrdinaryRequestIsAnsweredInTime) {
    std::vector<std::unique_ptr<SandboxWire>> slow;
    for (int i = 0; i < 8; ++i) {
        slow.push_back(std::make_unique<SandboxWire>(sandboxPort(origin)));
        ASSERT_TRUE(slow.back()->send("P"));
    }
    std::atomic<bool> trickling = true;
    std::thread trickle([&] {
        const std::string rest = "OST /mobile/index.php?act=home_page&op=home_page HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        for (std::size_t i = 0; trickling && i < rest.size(); ++i) {
            for (auto& wire : slow) wire->send(rest.substr(i, 1));
            // A slow client's pace, a few times within the request limit.
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    });
    const auto start = std::chrono::steady_clock::now();
    SandboxWire ordinary(sandboxPort(origin));
    auto home = ordinary.get("home_page", "home_page", {});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->state(), 1);
    EXPECT_LT(seconds, 3 * kRealTimeAllowance) << "answered once the slow ones were cut off";
    for (auto& wire : slow) EXPECT_TRUE(wire->closedWithin(3 * kRealTimeAllowance));
    trickling = false;
    trickle.join();
}

// 1,000 connections that sent nothing, reopened as the sandbox closed them,
// once held every worker for its head time in turn: a member's sign-in
// behind them took 29 s. A connection now takes a worker only once it speaks.
TEST_F(SandboxHostileTest, SilentConnectionsHoldNoWorkerAndAMembersSignInIsAnsweredAtOnce) {
    constexpr std::size_t kSilent = 1000;
    // Room for them in this process, and in the sandbox it started.
    if (!roomForFiles(2 * kSilent)) GTEST_SKIP() << "this process may not open " << 2 * kSilent << " files";
    std::vector<std::unique_ptr<SandboxWire>> silent;
    auto openAll = [&] {
        for (auto& connection : silent) {
            if (!connection->connected()) {
                ASSERT_TRUE(connection->connect());
            }
        }
    };
    for (std::size_t i = 0; i < kSilent; ++i) silent.push_back(std::make_unique<SandboxWire>(sandboxPort(origin)));
    openAll();
    expectASignInAtOnce(sandboxPort(origin));
    // Each is closed once its head time has run out, and opened again.
    for (auto& connection : silent) {
        ASSERT_TRUE(connection->closedWithin(3 + 2 * kRealTimeAllowance));
        connection->close();
    }
    openAll();
    expectASignInAtOnce(sandboxPort(origin));
}

// 200 connections that each sent a whole head and then a byte of their
// 900-byte body every 4.5 s held all 64 workers for the request time, and
// reconnected: a member's sign-in beside them took 14 to 40 s (heads sent a
// byte every 0.9 s: 6 to 8 s). A request now takes a worker once it is whole;
// a body too large to be read first is read by a quarter of the workers at most.
TEST_F(SandboxHostileTest, TricklingClientsHoldNoWorkerAndAMembersSignInIsAnsweredAtOnce) {
    constexpr std::size_t kEach = 200;
    if (!roomForFiles(4 * kEach)) GTEST_SKIP() << "this process may not open " << 4 * kEach << " files";
    const std::string form = "POST /mobile/index.php?act=login&op=index HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\n";
    struct Trickle {
        std::string opening;  // sent at once
        std::string rest;     // a byte at a time
        int everyTicks;       // a tick is 0.9 s
    };
    const Trickle kinds[] = {
        {form + "Content-Length: 900\r\n\r\nu", std::string(899, 'x'), 5},
        {"P", form.substr(1) + "Content-Length: 9\r\n\r\nusername=", 1},
        // A body past what is read before the request is served, in a quarter of the workers.
        {form + "Content-Length: 200000\r\n\r\nu", std::string(199999, 'x'), 5},
    };
    struct Client {
        const Trickle* kind;
        std::unique_ptr<SandboxWire> wire;
        std::size_t sent = 0;
    };
    std::vector<Client> clients;
    for (const auto& kind : kinds) {
        for (std::size_t i = 0; i < kEach; ++i) {
            clients.push_back({&kind, std::make_unique<SandboxWire>(sandboxPort(origin))});
            ASSERT_TRUE(clients.back().wire->send(kind.opening));
        }
    }
    std::atomic<bool> trickling = true;
    std::thread trickle([&] {
        for (int tick = 1; trickling; ++tick) {
            std::this_thread::sleep_for(std::chrono::milliseconds(900));
            for (auto& client : clients) {
                if (!trickling || tick % client.kind->everyTicks != 0) continue;
                // One the sandbox cut off comes again, as such clients do.
                if (client.sent >= client.kind->rest.size() || !client.wire->send(client.kind->rest.substr(client.sent++, 1))) {
                    client.wire->close();
                    client.sent = 0;
                    client.wire->send(client.kind->opening);
                }
            }
        }
    });
    // Once every trickling request has been taken up, and again after a few of their bytes.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    expectASignInAtOnce(sandboxPort(origin));
    std::this_thread::sleep_for(std::chrono::seconds(4));
    expectASignInAtOnce(sandboxPort(origin));
    trickling = false;
    trickle.join();
}

// With 100 kept-alive clients, 36 once waited about 30 s for a first answer:
// each connection held a worker for up to 1,000 requests and every idle wait
// in between. Here four workers and as many idle kept-alive connections
// whose keep-alive wait is long.
class SandboxKeptAliveTest : public SandboxHostileTest {
protected:
    SandboxKeptAliveTest() { extraArguments = {"--workers", "4", "--keep-alive-seconds", "30"}; }
};

TEST_F(SandboxKeptAliveTest, IdleKeptAliveConnectionsGiveTheirWorkersToANewClient) {
    std::vector<std::unique_ptr<SandboxWire>> idle;
    for (int i = 0; i < 4; ++i) {
        idle.push_back(std::make_unique<SandboxWire>(sandboxPort(origin)));
        auto answer = idle.back()->get("home_page", "home_page", {});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->state(), 1);
    }
    const auto start = std::chrono::steady_clock::now();
    SandboxWire fresh(sandboxPort(origin));
    auto home = fresh.get("home_page", "home_page", {});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->state(), 1);
    EXPECT_LT(seconds, 1 * kRealTimeAllowance) << "answered once an idle connection gave its worker up";
    // The idle clients open a new connection and are answered too.
    for (auto& wire : idle) {
        wire->close();
        auto again = wire->get("home_page", "home_page", {});
        ASSERT_TRUE(again);
        EXPECT_EQ(again->state(), 1);
    }
}

}  // namespace
}  // namespace kovi::testing
