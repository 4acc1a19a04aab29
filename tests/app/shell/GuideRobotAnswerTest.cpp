// The sample chat world's guide robot (scripts/run-kovi) tells a member how
// to open a shop. The places its answer names, in order, are the ones a
// member meets walking there in the app: the tab, the screen its own header
// leads to, the row there and what it opens, and the way to publishing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/chat/IMChatTextBubbleView.hpp"
#include "app/members/MemberPageController.hpp"
#include "app/members/UserInfoView.hpp"
#include "app/shell/QivUserSettingsViewController.hpp"
#include "app/shell/QivVAuthenticationViewController.hpp"
#include "platform/base/Files.hpp"
#include "platform/base/Text.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/TabBarItem.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/shell/MineTestSupport.hpp"
#include "tests/support/FakeMarketServer.hpp"

namespace kovi::testing {
namespace {

using GuideRobotAnswerTest = MineTest;

// The robot's answer to `choice`, as the script hands it to the hub.
std::string guideAnswer(const std::string& choice) {
    const auto script = base::Files::read(fixturesDir().parent_path().parent_path() / "scripts" / "run-kovi");
    EXPECT_TRUE(script);
    const auto robot = script->find("kovi_robot_guide:");
    if (robot == std::string::npos) return "";
    const auto from = script->find(choice + "=", robot);
    if (from == std::string::npos) return "";
    const auto start = from + choice.size() + 1;
    return script->substr(start, script->find_first_of("|\"", start) - start);
}

// The names an answer puts in quotation marks, in order.
std::vector<std::string> quotedNames(const std::string& answer) {
    std::vector<std::string> names;
    const std::string open = "“", close = "”";
    for (auto at = answer.find(open); at != std::string::npos; at = answer.find(open, at)) {
        const auto end = answer.find(close, at);
        if (end == std::string::npos) break;
        names.push_back(answer.substr(at + open.size(), end - at - open.size()));
        at = end;
    }
    return names;
}

// The part of the own page's header the answer tells the member to tap:
// the one it names last before the screen it leads to ("点头像下方的昵称进入"
// names the nickname).
std::shared_ptr<ui::View> tappedPart(const std::string& answer, const UserInfoView& header) {
    const auto from = answer.find("点");
    const auto to = answer.find("进入");
    if (from == std::string::npos || to == std::string::npos || to < from) return nullptr;
    const std::string phrase = answer.substr(from, to - from);
    const std::vector<std::pair<std::string, std::shared_ptr<ui::View>>> parts = {
        {"头像", header.headView},         {"昵称", header.nameLable},        {"名字", header.nameLable},
        {"城市", header.cityLable},        {"简介", header.profileLable},     {"二维码", header.qrcodeView},
        {"我关注的", header.myFaverateBt}, {"关注我的", header.faverateMeBt},
    };
    std::shared_ptr<ui::View> named;
    std::size_t last = 0;
    for (const auto& [word, view] : parts) {
        const auto at = phrase.rfind(word);
        if (at != std::string::npos && (!named || at >= last)) {
            named = view;
            last = at;
        }
    }
    return named;
}

// Robot answers show in chat text bubbles: no line of one starts with a
// closing mark or ends with an opening one.
std::vector<std::string> badLines(const std::string& answer) {
    gfx::ParagraphStyle style;
    style.lineBreakMode = IMChatTextBubbleView::textLabelLineBreakModel();
    style.lineSpacing = IMChatTextBubbleView::lineSpacing();
    gfx::TextLayout layout(answer, IMChatTextBubbleView::textLabelFont(), style);
    layout.setMaxSize({IMChatTextBubbleView::kMaxTextWidth, gfx::Size::unlimited().height});
    const auto lines = layout.lines();
    const std::string closing = "、，。；：？！）】》」』”’", opening = "（【《「『“‘";
    auto isOne = [](const std::string& marks, const std::string& c) {
        return !c.empty() && marks.find(c) != std::string::npos;
    };
    std::vector<std::string> bad;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line =
            base::text::substring(answer, {lines[i].range.location, lines[i].range.length});
        const std::size_t n = base::text::length(line);
        if ((i > 0 && isOne(closing, base::text::substring(line, {0, 1}))) ||
            (i + 1 < lines.size() && n > 0 && isOne(opening, base::text::substring(line, {n - 1, 1})))) {
            bad.push_back(line);
        }
    }
    return bad;
}

int tabTitled(const QivRootViewController& root, const std::string& title) {
    const auto& stacks = root.viewControllers();
    for (std::size_t i = 0; i < stacks.size(); ++i) {
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(stacks[i]);
        if (!nav || nav->viewControllers().empty()) continue;
        auto item = nav->viewControllers().front()->tabBarItem();
        if (item && item->title() == title) return static_cast<int>(i);
    }
    return -1;
}

TEST_F(GuideRobotAnswerTest, TheWayToOpenAShopIsOneAMemberCanWalk) {
    const auto names = quotedNames(guideAnswer("如何开店"));
    ASSERT_GE(names.size(), 3u) << guideAnswer("如何开店");
    // A member without a shop yet.
    auto member = base::Value::parse(kMineMember);
    member["member_is_vip"] = "0";
    DataStore::setCurMember(makeRecord<MemberModel>(member));
    server.on("member_index", "member_info", base::Value{{"state", 1}, {"datas", member}}.dump());
    tabs = launch();
    skipGuide();

    const int ownTab = tabTitled(*tabs, names[0]);
    ASSERT_GE(ownTab, 0) << names[0] << " is no tab";
    ASSERT_TRUE(ui::testing::tapTab(ownTab));
    auto own = std::dynamic_pointer_cast<MemberPageController>(top());
    ASSERT_TRUE(own);
    ASSERT_TRUE(waitForReplies());
    ASSERT_TRUE(own->userInfoView());
    auto part = tappedPart(guideAnswer("如何开店"), *own->userInfoView());
    ASSERT_TRUE(part) << "the answer names no part of the header to tap";
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] {
            base::RunLoop::main().runUntilIdle();
            if (std::dynamic_pointer_cast<QivUserSettingsViewController>(top())) return true;
            if (top() == own && !own->presentedViewController()) ui::testing::tap(*part);
            return false;
        },
        10.0))
        << "the tap the answer names does not open the settings";
    EXPECT_EQ(top()->title(), names[1]);
    auto settings = std::dynamic_pointer_cast<QivUserSettingsViewController>(top());
    ASSERT_EQ(settings->vItemView->itemLable->text(), names[2]);
    // A request's loading HUD takes the taps until its reply is in, as it
    // does for a member.
    ASSERT_TRUE(waitForReplies());
    ASSERT_TRUE(ui::testing::tap(*settings->vItemView));
    EXPECT_TRUE(base::RunLoop::main().runUntil(
        [] { return std::dynamic_pointer_cast<QivVAuthenticationViewController>(top()) != nullptr; }, 5.0))
        << "the row opens the verification";

    // Back on the tabs, to the one the answer names next and its way to publishing.
    ASSERT_EQ(names.size(), 5u) << guideAnswer("如何开店");
    ui::testing::visibleNavigationController()->popToRootViewControllerAnimated(false);
    base::RunLoop::main().runUntilIdle();
    const int tradeTab = tabTitled(*tabs, names[3]);
    ASSERT_GE(tradeTab, 0) << names[3] << " is no tab";
    ASSERT_TRUE(ui::testing::tapTab(tradeTab));
    EXPECT_TRUE(base::RunLoop::main().runUntil(
        [&] { return top() && ui::testing::findButton(*top()->view(), names[4]); }, 5.0))
        << names[4] << " is not on the " << names[3] << " tab";
}

TEST_F(GuideRobotAnswerTest, NoLineOfAnAnswerStartsWithAClosingMark) {
    for (const char* choice : {"如何购买", "如何开店", "联系客服", "怎样开播", "怎样送礼物"}) {
        SCOPED_TRACE(choice);
        const auto answer = guideAnswer(choice);
        ASSERT_FALSE(answer.empty());
        EXPECT_EQ(badLines(answer), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace kovi::testing
