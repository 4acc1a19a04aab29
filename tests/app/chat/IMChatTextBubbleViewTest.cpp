/*
 * Checks how a text bubble finds links and robot menu choices, marks them, sizes itself for them
 * and reports taps on them. The tests wrap a message in a model, let ChatRowTest build its row and
 * take the bubble from the finished cell. To tap a given character they lay the label's text out
 * again, take that character's box and convert its centre to window coordinates. Router events
 * gather in the shared host, which has to be emptied before a tap whose events are counted.
 */
#include "app/chat/IMChatTextBubbleView.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/model/RobotManager.hpp"
#include "platform/base/Text.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/chat/ChatRowTestSupport.hpp"

namespace {

using im::ImMessageBody;
using kovi::testing::ChatRowTest;

class IMChatTextBubbleViewTest : public ChatRowTest {
protected:
    // The cast also proves that the cell chose a text bubble. The check is an EXPECT because an
    // ASSERT cannot stand in a function that returns a value.
    std::shared_ptr<IMChatTextBubbleView> bubbleOf(const std::shared_ptr<IMChatViewCell>& cell) {
        auto bubble = std::dynamic_pointer_cast<IMChatTextBubbleView>(cell->bubbleView);
        EXPECT_TRUE(bubble);
        return bubble;
    }

    // Where the label draws character `index`, in the window.
    static gfx::Point pointOf(const IMChatTextBubbleView& bubble, std::size_t index) {
        const auto& label = bubble.textLabel;
        // A copy, since filling in the defaults changes the text. Runs without a font or colour of
        // their own take the label's, so the boxes measured here match the drawn ones.
        gfx::AttributedText text = *label->attributedText();
        text.setDefaults(label->font(), label->textColor());
        gfx::TextLayout layout(text, label->font());
        layout.setMaxSize(label->frame().size);
        // The label centres its text vertically, so half the spare height lies above the first
        // line: 24 points of text in a 40 point label start at 8.
        const double top = (label->frame().height() - layout.size().height) / 2;
        const gfx::Rect box = layout.characterRect(index);
        return label->convertPoint_toView({box.midX(), top + box.midY()}, nullptr);
    }

    bool tapCharacter(const IMChatTextBubbleView& bubble, std::size_t index) {
        // Earlier events are dropped so that the caller counts those of this tap alone.
        host->events.clear();
        return ui::testing::tap(*window, pointOf(bubble, index));
    }

    static base::Value menu(const std::string& title, std::vector<std::string> choices) {
        return base::Value{{"em_robot_message", true},
                           {"msgtype", {{"choice", {{"title", title}, {"list", choices}}}}}};
    }

    // The sender is set before a model wraps the message, because whether the menu counts depends
    // on who sent it.
    static im::ImMessagePtr fromRobot(const std::string& robot, const std::string& text, base::Value ext) {
        auto m = message(false, {ImMessageBody::makeText(text)}, im::ImMessageType::Chat, std::move(ext));
        m->from = robot;
        return m;
    }
};

TEST_F(IMChatTextBubbleViewTest, AnAddressBetweenWordsIsBlueUnderlinedAndAnswersTapsOnEveryCharacter) {
    const std::string text = "看看 http://kovi.cn/a 吧";
    auto bubble = bubbleOf(row(model(false, {ImMessageBody::makeText(text)})));
    ASSERT_EQ(bubble->matches().size(), 1u);
    const gfx::TextRange link = bubble->matches()[0].range;
    // Positions count characters, not UTF-8 bytes: 看看 and the space take 0 to 2, the address 3 to
    // 18, and end() is 19, the space after it.
    EXPECT_EQ(link, (gfx::TextRange{3, 16}));
    const auto& shown = *bubble->textLabel->attributedText();
    EXPECT_EQ(shown.attributesAt(link.location).color, gfx::Color::blue());
    EXPECT_TRUE(shown.attributesAt(link.end() - 1).underline);
    EXPECT_FALSE(shown.attributesAt(0).underline);
    EXPECT_FALSE(shown.attributesAt(link.end()).underline);

    for (std::size_t index : {link.location, link.location + 7, link.end() - 1}) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(tapCharacter(*bubble, index));
        ASSERT_EQ(host->events.size(), 1u);
        EXPECT_EQ(host->events[0].name, "kRouterEventTextURLTapEventName");
        EXPECT_EQ(host->events[0].userInfo,
                  (base::Value{{"message", bubble->model->messageId()}, {"url", "http://kovi.cn/a"}}));
    }
    // 0 is plain text and 20 is 吧, past the space. The tap still lands, but no event follows.
    for (std::size_t index : {std::size_t(0), link.end() + 1}) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(tapCharacter(*bubble, index));
        EXPECT_TRUE(host->events.empty());
    }
}

TEST_F(IMChatTextBubbleViewTest, DetectedAddressesOfEveryKindCarryTheAddressToOpen) {
    struct Case {
        std::string text;
        std::vector<std::string> urls;
    };
    const std::vector<Case> cases = {
        {"官网 www.kovi.cn", {"http://www.kovi.cn"}},
        {"写信 me@kovi.cn 或 kovi.com", {"mailto:me@kovi.cn", "http://kovi.com"}},
        {"付款 alipays://platformapi/startapp?x=1", {}},
        {"分享 kovi://share?goods=1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto bubble = bubbleOf(row(model(true, {ImMessageBody::makeText(c.text)})));
        std::vector<std::string> urls;
        for (const auto& match : bubble->matches()) urls.push_back(match.url);
        EXPECT_EQ(urls, c.urls);
        // Two levels up, past the content view, is the cell, so the whole row leaves the host
        // before the next case.
        bubble->superview()->superview()->removeFromSuperview();
    }
}

TEST_F(IMChatTextBubbleViewTest, ARobotsMenuShowsATitleAndALinePerChoiceAndSendsTheChoiceTapped) {
    // Registered with capitals while the sender is in lower case: the menu appears only if names
    // match regardless of case.
    RobotManager::sharedInstance().addRobotsToMemory({{"Kovi_Robot", "小助手"}});
    auto m = MessageModelManager::modelWithMessage(
        fromRobot("kovi_robot", "请选择服务：退款", menu("请选择服务：退款", {"退款", "换货"})));
    const double menuHeight = IMChatTextBubbleView::textSize("请选择服务：退款\n退款\n换货").height;
    // Asked before a row exists, so the height must already count the choice lines and not just
    // the text in the message body.
    EXPECT_DOUBLE_EQ(IMChatTextBubbleView::heightForBubbleWithObject(*m), menuHeight + 16);
    auto bubble = bubbleOf(row(m));
    EXPECT_EQ(bubble->textLabel->text(), "请选择服务：退款\n退款\n换货");
    EXPECT_EQ(m->content, "请选择服务：退款\n退款\n换货");
    EXPECT_NEAR(bubble->frame().height(), menuHeight + 16, 1e-9);
    // "退款" is also in the title: the choice answers on its own line.
    ASSERT_EQ(bubble->matches().size(), 2u);
    // The title takes 0 to 7 and its line break 8, so 退款 is at 9 and 10; after the break at 11, 换货
    // is at 12 and 13.
    EXPECT_EQ(bubble->matches()[0].range, (gfx::TextRange{9, 2}));
    EXPECT_EQ(bubble->matches()[1].range, (gfx::TextRange{12, 2}));
    const auto& shown = *bubble->textLabel->attributedText();
    EXPECT_FALSE(shown.attributesAt(6).underline) << "the title stays plain";
    EXPECT_TRUE(shown.attributesAt(9).underline);
    EXPECT_EQ(shown.attributesAt(13).color, gfx::Color::blue());

    struct Case {
        std::size_t index;
        const char* sent;
    };
    // 9 and 10 are both characters of the first choice and 13 is the last of the second.
    for (const Case& c : {Case{9, "退款"}, Case{10, "退款"}, Case{13, "换货"}, Case{6, nullptr}}) {
        SCOPED_TRACE(c.index);
        ASSERT_TRUE(tapCharacter(*bubble, c.index));
        if (!c.sent) {
            EXPECT_TRUE(host->events.empty());
            continue;
        }
        ASSERT_EQ(host->events.size(), 1u);
        EXPECT_EQ(host->events[0].name, "kRouterEventMenuTapEventName");
        EXPECT_EQ(host->events[0].userInfo, (base::Value{{"message", m->messageId()}, {"text", c.sent}}));
    }
}

TEST_F(IMChatTextBubbleViewTest, AMenuFromAnyoneButARegisteredRobotIsPlainText) {
    RobotManager::sharedInstance().addRobotsToMemory({{"kovi_robot", "小助手"}});
    // The extension has the form of a real menu, but this test registers another name than
    // partner. The choices must then be neither shown, matched as links nor counted in the height.
    auto m = MessageModelManager::modelWithMessage(fromRobot("partner", "点我", menu("点我", {"kovi://pay?x=1", "领取"})));
    auto bubble = bubbleOf(row(m));
    EXPECT_EQ(bubble->textLabel->text(), "点我");
    EXPECT_TRUE(bubble->matches().empty());
    EXPECT_DOUBLE_EQ(IMChatTextBubbleView::heightForBubbleWithObject(*m),
                     IMChatTextBubbleView::textSize("点我").height + 16);
}

TEST_F(IMChatTextBubbleViewTest, ALongWordWrapsBetweenCharactersWithin200Points) {
    const std::string word(80, 'w');
    const gfx::Size text = IMChatTextBubbleView::textSize(word);
    EXPECT_LE(text.width, 200);
    // Over 180 means that a line is filled before it breaks. The bubble adds 24 points to the
    // text, hence the 224 below.
    EXPECT_GT(text.width, 180);
    auto bubble = bubbleOf(row(model(false, {ImMessageBody::makeText(word)})));
    EXPECT_LE(bubble->frame().width(), 224);
    EXPECT_GT(bubble->frame().height(), 2 * IMChatTextBubbleView::textSize("w").height + 16 - 1e-9);
    // Every character is drawn inside the label.
    gfx::TextLayout layout(*bubble->textLabel->attributedText(), bubble->textLabel->font());
    layout.setMaxSize(bubble->textLabel->frame().size);
    // The last line has to end at character 80; an earlier end would mean that the label's size
    // cuts the text off.
    EXPECT_EQ(layout.lines().back().range.end(), base::text::length(word));
}

TEST_F(IMChatTextBubbleViewTest, AMessageOfThousandsOfAddressesShowsEveryLineItWasSizedForAndFindsLinksFarDown) {
    std::string text;
    // Each address with its space adds 17 to 19 characters, so the text passes 12000 at number
    // 637, which makes 638 addresses.
    for (int i = 0; text.size() < 12000; ++i) text += "http://kovi.cn/" + std::to_string(i) + " ";
    const gfx::Size measured = IMChatTextBubbleView::textSize(text);
    auto bubble = bubbleOf(row(model(false, {ImMessageBody::makeText(text)})));
    ASSERT_GT(bubble->matches().size(), 500u);
    const auto& label = bubble->textLabel;
    EXPECT_LE(label->frame().width(), IMChatTextBubbleView::kMaxTextWidth);

    // The label's lines, as it draws them, fill the height the bubble was
    // sized for and end with the text.
    gfx::AttributedText shown = *label->attributedText();
    shown.setDefaults(label->font(), label->textColor());
    gfx::TextLayout layout(shown, label->font());
    layout.setMaxSize(label->frame().size);
    EXPECT_DOUBLE_EQ(layout.size().height, measured.height);
    EXPECT_EQ(layout.lines().back().range.end(), base::text::length(text));

    // A link far down is coloured and found under its characters.
    const IMChatTextBubbleView::Match& far = bubble->matches()[bubble->matches().size() * 4 / 5];
    EXPECT_EQ(shown.attributesAt(far.range.location + 2).color, gfx::Color::blue());
    // Unlike in pointOf, the label's own origin is added, because characterIndexAtPoint takes a
    // point in the bubble's coordinates.
    const double top = label->frame().minY() + (label->frame().height() - layout.size().height) / 2;
    const gfx::Rect box = layout.characterRect(far.range.location + 3);
    const std::size_t found =
        bubble->characterIndexAtPoint({label->frame().minX() + box.midX(), top + box.midY()});
    EXPECT_TRUE(IMChatTextBubbleView::isIndex_inRange(found, far.range)) << found;
}

}  // namespace
