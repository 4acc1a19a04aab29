// What a real marketplace leaves to a person, the sandbox decides by itself
// after its review wait: a V认证 request stays under review until then (asking
// again is told so) and is approved, or refused with the option to refuse; a
// withdrawal is held frozen until then and paid out, or given back.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/tools/sandbox/SandboxInProcess.hpp"
#include "tools/sandbox/Numbers.hpp"

namespace kovi::testing {
namespace {

class SandboxReviewsTest : public SandboxInProcessTest {
protected:
    Reply verify(const std::string& key) {
        const std::string photo = "\xFF\xD8\xFF\xE0 a card";
        return call("POST", "member_index", "member_vip_certificate",
                    {{"key", key}, {"member_mobile", "13811112222"}, {"member_identity_card", "33010619900101123X"}},
                    {{"img0", "img0.jpg", photo}, {"img1", "img1.jpg", photo}});
    }
    Reply withdraw(const std::string& key, const std::string& yuan) {
        return call("POST", "member_index", "pd_cash_add",
                    {{"key", key}, {"pdc_amount", yuan}, {"pdc_type", "1"}, {"pdc_zhifubao", "linmo@alipay"},
                     {"pdc_bank_user", "林墨"}});
    }
    // Whatever request comes next is where the sandbox looks at what is due.
    base::Value member(const std::string& key, const std::string& name) {
        call("GET", "member_index", "member_info", {{"key", key}});
        return *state->memberByLogin(name);
    }
    static std::string field(const base::Value& record, const char* name) {
        return sandbox::text(record.value(name, base::Value("")));
    }
};

TEST_F(SandboxReviewsTest, AVerificationWaitsUnderReviewAndAskingAgainIsToldSo) {
    // The repeatable state's clock stands still: ten seconds never pass.
    services.reviewSeconds = 10;
    const auto key = signIn("chenyizhou");
    EXPECT_EQ(verify(key).text(), "申请已提交，请等待审核");
    const auto again = verify(key);
    EXPECT_EQ(again.state, 0);
    EXPECT_EQ(again.text(), "您的认证申请正在审核中，请耐心等待");
    EXPECT_EQ(field(member(key, "chenyizhou"), "member_is_vip"), "0");
    EXPECT_EQ(state->read()["vip_certificates"].size(), 1u) << "asked once, kept once";
}

TEST_F(SandboxReviewsTest, AVerificationIsDecidedOnceItsWaitHasPassed) {
    struct Case {
        bool refuse;
        const char* vip;
        const char* announced;
        const char* askedAgain;
    };
    for (const auto& c : {Case{false, "1", "V认证 of 陈一舟 approved", "您已是v认证会员"},
                          Case{true, "0", "V认证 of 陈一舟 refused", "申请已提交，请等待审核"}}) {
        SCOPED_TRACE(c.refuse);
        restart();
        services.reviewSeconds = 0;
        services.reviewsRefuse = c.refuse;
        announced.clear();
        const auto key = signIn("chenyizhou");
        EXPECT_EQ(verify(key).text(), "申请已提交，请等待审核");
        EXPECT_EQ(field(member(key, "chenyizhou"), "member_is_vip"), c.vip);
        EXPECT_NE(std::find(announced.begin(), announced.end(), c.announced), announced.end());
        EXPECT_EQ(field(state->read()["vip_certificates"][0], "state"), c.refuse ? "refused" : "approved");
        EXPECT_EQ(verify(key).text(), c.askedAgain);
    }
}

TEST_F(SandboxReviewsTest, AWithdrawalIsHeldUntilItIsPaidOutOrGivenBack) {
    struct Case {
        double seconds;
        bool refuse;
        const char* available;
        const char* frozen;
        const char* decided;
    };
    // linmo holds 1024.50.
    for (const auto& c : {Case{10, false, "924.50", "100.00", "pending"}, Case{0, false, "924.50", "0.00", "paid"},
                          Case{0, true, "1024.50", "0.00", "refused"}}) {
        SCOPED_TRACE(c.decided);
        restart();
        services.reviewSeconds = c.seconds;
        services.reviewsRefuse = c.refuse;
        const auto key = signIn("linmo");
        EXPECT_EQ(withdraw(key, "100").state, 1);
        const auto linmo = member(key, "linmo");
        EXPECT_EQ(field(linmo, "available_predeposit"), c.available);
        EXPECT_EQ(field(linmo, "freeze_predeposit"), c.frozen);
        EXPECT_EQ(field(state->read()["pd_cash"].back(), "state"), c.decided);
        // Decided once: later requests change nothing more.
        EXPECT_EQ(field(member(key, "linmo"), "available_predeposit"), c.available);
    }
}

}  // namespace
}  // namespace kovi::testing
