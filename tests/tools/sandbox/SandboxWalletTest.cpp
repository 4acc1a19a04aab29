// The sandbox's wallet as the app's operations meet it: a pay password set
// with the SMS code it logs and never kept in the clear, withdrawals held from
// the balance, recharges signed for Alipay and prepared for WeChat Pay and
// UnionPay, exchanges of received dorlo, and member_info showing every change.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "app/foundation/QivConfig.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/PaymentModel.hpp"
#include "services/im/transport/HubServer.hpp"
#include "services/pay/RsaSha1.hpp"
#include "tests/app/model/MemberTestFixture.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/tools/sandbox/SandboxLaunch.hpp"

namespace kovi::testing {
namespace {

// linmo: mobile 13800000000, balance 1024.50, 300 dorlo to spend, 12 received.
class SandboxWalletTest : public MemberTest {
protected:
    SandboxWalletTest() {
        // Signing in also opens the member's chat session at a messaging hub.
        hub->setAdministratorSecret(sandboxHubSecret());
        hubServer.start();
        startSandbox({});
    }

    // A sandbox of its own with these settings, linmo signed in.
    void startSandbox(std::map<std::string, std::string> settings) {
        const auto data = env.home() / ("sandbox" + std::to_string(++started));
        if (launchSandbox(sandbox, {.data = data, .hubPort = hubServer.port(), .settings = std::move(settings)}).empty()) {
            return;
        }
        stateFile = data / "state.json";
        auto login = play<MemberModelPtr>([](auto& o) {
            MemberModel::loginWithusername("linmo", "kovi2016", "ios", o.start(), o.success(), o.failure());
        });
        EXPECT_TRUE(login.result);
    }

    static std::string key() { return DataStore::curMemberKey(); }
    MemberModelPtr memberInfo() {
        auto read = play<MemberModelPtr>(
            [](auto& o) { MemberModel::member_infoWithkey(key(), o.start(), o.success(), o.failure()); });
        return read.result.value_or(nullptr);
    }
    static std::string refusal(const std::optional<base::Error>& error) { return error ? error->message() : "(none)"; }

    MemberOutcome<std::string> setPayPassword(const std::string& username, const std::string& code,
                                              const std::string& paypwd) {
        return play<std::string>([&](auto& o) {
            MemberModel::set_paypwdWithkey(key(), username, code, paypwd, paypwd, o.start(), o.success(), o.failure());
        });
    }
    MemberOutcome<PaymentModel::DorloAddResult> recharge(int yuan, const std::string& code) {
        return play<PaymentModel::DorloAddResult>([&](auto& o) {
            PaymentModel::dorlo_addWithkey(key(), yuan, code, o.start(), o.success(), o.failure());
        });
    }
    MemberOutcome<std::string> withdraw(long long fen, const std::string& alipay) {
        return play<std::string>([&](auto& o) {
            MemberModel::pd_cash_addWithKey(key(), Money::fromFen(fen), alipay, "", 1, "", "", "林墨", o.start(),
                                            o.success(), o.failure());
        });
    }

    im::HubServer hubServer{hub};
    std::unique_ptr<ChildProcess> sandbox;
    std::filesystem::path stateFile;
    int started = 0;
};

TEST_F(SandboxWalletTest, APayPasswordIsSetWithTheLoggedCodeAndKeptOnlyAsAHash) {
    auto sent = play<std::string>(
        [](auto& o) { MemberModel::forgetidentifycodeWithusername("13800000000", o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(sent.result);
    auto line = sandbox->waitFor(std::regex(R"(SMS code for 13800000000: (\d{6}))"));
    ASSERT_TRUE(line);
    const std::string code = (*line)[1].str();

    EXPECT_EQ(refusal(setPayPassword("13900000000", code, "pay-7788").error), "请使用绑定的手机号或邮箱");
    EXPECT_EQ(refusal(setPayPassword("13800000000", code == "000000" ? "111111" : "000000", "pay-7788").error),
              "验证码错误");
    EXPECT_EQ(setPayPassword("13800000000", code, "pay-7788").result, std::optional<std::string>("设置支付密码成功"));
    EXPECT_EQ(refusal(setPayPassword("13800000000", code, "pay-7788").error), "验证码错误") << "a code is used once";

    const auto state = storedSandboxState(stateFile.parent_path()).dump();
    EXPECT_EQ(state.find("pay-7788"), std::string::npos);
    EXPECT_NE(state.find("paypwd_hash"), std::string::npos);
}

TEST_F(SandboxWalletTest, AnAlipayRechargeIsSignedWithTheSandboxKeyAndCreditsTheDorlo) {
    auto answer = recharge(50, "alipay");
    ASSERT_TRUE(answer.result) << refusal(answer.error);
    const auto* payment = std::get_if<PaymentModelPtr>(&*answer.result);
    ASSERT_TRUE(payment && *payment);
    EXPECT_NE((*payment)->order_info.find("total_fee=\"50.00\""), std::string::npos);
    EXPECT_NE((*payment)->order_info.find("subject=\"260 Dorlo\""), std::string::npos);
    auto publicKey = pay::RsaKey::publicKey(readFixture("pay/alipay_sandbox_public.pem").value_or(""));
    ASSERT_TRUE(publicKey);
    EXPECT_TRUE(pay::rsaSha1Verify(*publicKey, (*payment)->order_info, (*payment)->sign));
    auto member = memberInfo();
    ASSERT_TRUE(member);
    EXPECT_EQ(member->member_ava_dorlo, 560);
}

TEST_F(SandboxWalletTest, WeChatAndUnionPayRechargesGetTheirOwnPaymentFields) {
    auto wechat = recharge(10, "wxpay");
    ASSERT_TRUE(wechat.result) << refusal(wechat.error);
    const auto& prepared = std::get<PaymentModelPtr>(*wechat.result);
    EXPECT_FALSE(prepared->partnerid.empty());
    EXPECT_FALSE(prepared->prepayid.empty());
    EXPECT_FALSE(prepared->noncestr.empty());
    EXPECT_GT(prepared->timestamp, 0u);
    auto unionpay = recharge(100, "ylpay");
    ASSERT_TRUE(unionpay.result) << refusal(unionpay.error);
    EXPECT_TRUE(std::regex_match(std::get<std::string>(*unionpay.result), std::regex(R"(\d{21})")));
    EXPECT_EQ(memberInfo()->member_ava_dorlo, 300 + 50 + 560);
    EXPECT_EQ(refusal(recharge(30, "alipay").error), "充值金额不正确");
    EXPECT_EQ(refusal(recharge(10, "cash").error), "不支持的支付方式");
}

TEST_F(SandboxWalletTest, AnAbandonedPaymentCreditsNothing) {
    startSandbox({{"KOVI_PAYMENT_SCRIPT", "unionpay = cancel; alipay = fail"}});
    for (const char* code : {"ylpay", "alipay"}) {
        SCOPED_TRACE(code);
        auto answer = recharge(100, code);
        EXPECT_TRUE(answer.result) << refusal(answer.error);
    }
    EXPECT_EQ(memberInfo()->member_ava_dorlo, 300);
}

TEST_F(SandboxWalletTest, AWithdrawalIsHeldFromTheBalanceAndNeverOverdrawsIt) {
    EXPECT_EQ(withdraw(2450, "linmo@alipay").result, std::optional<std::string>("成功"));
    EXPECT_EQ(memberInfo()->available_predeposit, Money::fromFen(100000));
    EXPECT_EQ(refusal(withdraw(100001, "linmo@alipay").error), "您的余额不足");
    EXPECT_EQ(refusal(withdraw(100, "").error), "请输支付宝账号");
    EXPECT_EQ(withdraw(100000, "linmo@alipay").result, std::optional<std::string>("成功")) << "all of it";
    EXPECT_EQ(memberInfo()->available_predeposit, Money());
}

TEST_F(SandboxWalletTest, ReceivedDorloExchangeIntoDorloOrIntoTheBalance) {
    auto tooMany = play<MemberModelPtr>(
        [](auto& o) { MemberModel::dorlo_exchangeWithKey(key(), 100, o.start(), o.success(), o.failure()); });
    EXPECT_EQ(refusal(tooMany.error), "您的Dorlo数不足");
    auto all = play<MemberModelPtr>(
        [](auto& o) { MemberModel::dorlo_tixianWithKey(key(), 12, o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(all.result) << refusal(all.error);
    EXPECT_EQ((*all.result)->member_rec_dorlo, 0);
    EXPECT_EQ((*all.result)->available_predeposit, Money::fromFen(102546));
    auto read = memberInfo();
    EXPECT_EQ(read->member_rec_dorlo, 0);
    EXPECT_EQ(read->available_predeposit, Money::fromFen(102546));
    auto none = play<MemberModelPtr>(
        [](auto& o) { MemberModel::dorlo_tixianWithKey(key(), 0, o.start(), o.success(), o.failure()); });
    EXPECT_EQ(refusal(none.error), "您没有需要兑换的Dorlo");
}

}  // namespace
}  // namespace kovi::testing
