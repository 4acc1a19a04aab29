#include "services/pay/WeChatApi.hpp"

#include "platform/base/NotificationCenter.hpp"
#include "services/pay/PaymentResult.hpp"
#include "tests/services/pay/PayTestSupport.hpp"

using kovi::testing::PayTest;
using pay::PaymentOutcome;
using pay::PaymentService;

namespace {

constexpr const char* kAppId = "wx0123456789abcdef";

pay::PayRequest validRequest() {
    return {"1230000001", "wx20150601120000kovi0000000000000001", "Sign=WXPay", "k0v1n0nce0000000000000000000001",
            1433131200, "0F1E2D3C4B5A69788796A5B4C3D2E1F0"};
}

class WeChatApiTest : public PayTest {
protected:
    WeChatApiTest() { EXPECT_TRUE(api().registerApp(kAppId)); }

    static pay::WeChatApi& api() { return pay::WeChatApi::shared(); }

    // Sends and collects what the completion hears.
    std::pair<bool, std::shared_ptr<std::vector<pay::BaseResponse>>> send(const pay::PayRequest& request) {
        auto heard = std::make_shared<std::vector<pay::BaseResponse>>();
        bool sent = api().sendRequest(request, [heard](const pay::BaseResponse& r) { heard->push_back(r); });
        return {sent, heard};
    }
};

TEST_F(WeChatApiTest, EachOutcomeReachesTheDelegateAndTheCompletionOnceByAnIncomingAddress) {
    struct Case {
        PaymentOutcome outcome;
        int errCode;
    };
    const Case cases[] = {
        {PaymentOutcome::Success, pay::WeChatErrorCode::kSuccess},
        {PaymentOutcome::Failure, pay::WeChatErrorCode::kCommon},
        {PaymentOutcome::Cancel, pay::WeChatErrorCode::kUserCancel},
        {PaymentOutcome::NetworkError, pay::WeChatErrorCode::kCommon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errCode);
        router->opened.clear();
        router->responses.clear();
        pay::PaymentScript::shared().push(PaymentService::WeChat, c.outcome, 3.0);
        auto [sent, heard] = send(validRequest());
        EXPECT_TRUE(sent);
        advance(2.9);
        EXPECT_TRUE(heard->empty());
        advance(0.2);
        ASSERT_EQ(router->opened.size(), 1u);
        auto url = net::Url::parse(router->opened[0].url);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->scheme, kAppId);
        EXPECT_EQ(url->host, "pay");
        EXPECT_EQ(router->opened[0].source, pay::WeChatApi::kSourceApplication);
        ASSERT_EQ(router->responses.size(), 1u);
        EXPECT_EQ(router->responses[0].errCode, c.errCode);
        EXPECT_EQ(router->responses[0].type, pay::BaseResponse::kPayType);
        ASSERT_EQ(heard->size(), 1u);
        EXPECT_EQ(heard->front(), router->responses[0]);
        advance(10);
        EXPECT_EQ(heard->size(), 1u);
        EXPECT_EQ(api().pendingCount(), 0u);
    }
}

TEST_F(WeChatApiTest, WithoutRegistrationOrWithoutWeChatNothingIsOpened) {
    auto refusedBoth = [&](bool sent, const std::vector<pay::BaseResponse>& heard) {
        EXPECT_FALSE(sent);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard.front().errCode, pay::WeChatErrorCode::kSentFail);
    };
    pay::PaymentScript::shared().push(PaymentService::WeChat, PaymentOutcome::NotInstalled);
    auto [notInstalled, heard] = send(validRequest());
    EXPECT_TRUE(heard->empty());  // never inside the call
    advance(10);
    refusedBoth(notInstalled, *heard);

    api().reset();
    EXPECT_FALSE(api().registerApp(""));
    auto [unregistered, heardToo] = send(validRequest());
    advance(10);
    refusedBoth(unregistered, *heardToo);

    EXPECT_TRUE(router->opened.empty());
    EXPECT_TRUE(router->responses.empty());
}

TEST_F(WeChatApiTest, ARequestMissingAFieldComesBackAsAFailure) {
    struct Case {
        const char* what;
        void (*spoil)(pay::PayRequest&);
    };
    const Case cases[] = {
        {"partner id", [](pay::PayRequest& r) { r.partnerId.clear(); }},
        {"prepay id", [](pay::PayRequest& r) { r.prepayId.clear(); }},
        {"package", [](pay::PayRequest& r) { r.package = "Sign=Other"; }},
        {"nonce", [](pay::PayRequest& r) { r.nonceStr.clear(); }},
        {"time stamp", [](pay::PayRequest& r) { r.timeStamp = 0; }},
        {"sign", [](pay::PayRequest& r) { r.sign.clear(); }},
    };
    pay::PaymentScript::shared().push(PaymentService::WeChat, PaymentOutcome::Cancel);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        router->responses.clear();
        auto request = validRequest();
        c.spoil(request);
        auto [sent, heard] = send(request);
        EXPECT_TRUE(sent);
        advance(0);
        ASSERT_EQ(heard->size(), 1u);
        EXPECT_EQ(heard->front().errCode, pay::WeChatErrorCode::kCommon);
        EXPECT_EQ(router->responses.size(), 1u);
    }
    EXPECT_EQ(pay::PaymentScript::shared().next(PaymentService::WeChat).outcome, PaymentOutcome::Cancel);
}

TEST_F(WeChatApiTest, AnAnswerNoPaymentWaitsForIsAnnouncedAndOthersAddressesAreLeftAlone) {
    auto observer = std::make_shared<int>(0);
    std::vector<base::Value> announced;
    base::NotificationCenter::defaultCenter().addObserver(
        observer, pay::kPaymentResultNotification, [&](const base::Notification& n) { announced.push_back(n.userInfo()); });

    ui::Application::sharedApplication().receiveURL(std::string(kAppId) + "://pay/?returnKey=&ret=0");
    ASSERT_EQ(router->responses.size(), 1u);
    EXPECT_EQ(router->responses[0].errCode, 0);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0]["service"], "wechat");
    EXPECT_EQ(announced[0]["errCode"], 0);

    EXPECT_FALSE(api().handleOpenURL("wx0000000000000000://pay/?ret=0", router));
    EXPECT_FALSE(api().handleOpenURL(std::string(kAppId) + "://oauth?code=1", router));
    EXPECT_FALSE(api().handleOpenURL("not an address", router));
    EXPECT_EQ(router->responses.size(), 1u);
}

}  // namespace
