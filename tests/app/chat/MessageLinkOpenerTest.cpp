/*
 * Passes message links to openURL and checks which of three answers comes back: opened at once,
 * asked about first, or refused. The evidence is the shared application's list of opened addresses
 * together with the alert on screen. That list is not cleared between cases, so each case notes
 * its length first and checks only the growth.
 */
#include "app/chat/MessageLinkOpener.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Application.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"

namespace {

using Outcome = MessageLinkOpener::Outcome;

class MessageLinkOpenerTest : public kovi::testing::UiTest {
protected:
    static const std::vector<std::string>& opened() { return ui::Application::sharedApplication().openedURLs(); }
};

TEST_F(MessageLinkOpenerTest, OnlyWebAddressesOpenAtOnceAndOtherSchemesNever) {
    struct Case {
        std::string url;
        Outcome outcome;
    };
    // The scheme is matched without regard to case, yet the address is opened exactly as written,
    // capitals included. An address without a scheme is refused, and so is a mailto: with nothing
    // after it, which would leave nothing to ask about.
    const std::vector<Case> cases = {
        {"http://kovi.cn/a", Outcome::Opened},
        {"HTTPS://kovi.cn/b", Outcome::Opened},
        {"alipays://platformapi/startapp?appId=1", Outcome::Refused},
        {"weixin://wap/pay?prepayid=1", Outcome::Refused},
        {"kovi://pay/result?ok=1", Outcome::Refused},
        {"javascript:alert(1)", Outcome::Refused},
        {"file:///etc/passwd", Outcome::Refused},
        {"mailto:", Outcome::Refused},
        {"kovi.cn", Outcome::Refused},
        {"", Outcome::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const std::size_t before = opened().size();
        EXPECT_EQ(MessageLinkOpener::openURL(c.url), c.outcome);
        // The loop runs before the checks so that an alert or an opening queued for later would be
        // noticed too.
        runLoop();
        EXPECT_FALSE(ui::testing::presentedAlert());
        EXPECT_EQ(opened().size(), before + (c.outcome == Outcome::Opened ? 1 : 0));
        if (c.outcome == Outcome::Opened) {
            EXPECT_EQ(opened().back(), c.url);
        }
    }
}

TEST_F(MessageLinkOpenerTest, MailAndPhoneOpenOnlyOnceTheMemberConfirmsTheAddressShown) {
    struct Case {
        std::string url;
        std::string message;
        int button;
        bool opens;
    };
    // The question shows only the address itself, so "?subject=hi" is left out of it. The button
    // number is an index into the list checked below: 0 is 取消 and 1 is 确定.
    const std::vector<Case> cases = {
        {"mailto:me@kovi.cn", "发邮件给 me@kovi.cn？", 1, true},
        {"mailto:me@kovi.cn?subject=hi", "发邮件给 me@kovi.cn？", 0, false},
        {"tel:+86-10-1234", "呼叫 +86-10-1234？", 1, true},
        {"TEL:10086", "呼叫 10086？", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const std::size_t before = opened().size();
        EXPECT_EQ(MessageLinkOpener::openURL(c.url), Outcome::Asked);
        runLoop();
        EXPECT_EQ(opened().size(), before) << "nothing opens before the answer";
        auto alert = ui::testing::presentedAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, c.message);
        EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "确定"}));
        ASSERT_TRUE(ui::testing::tapAlertButton(c.button));
        runLoop();
        EXPECT_EQ(opened().size(), before + (c.opens ? 1 : 0));
        if (c.opens) {
            EXPECT_EQ(opened().back(), c.url);
        }
    }
}

}  // namespace
