// The sample chat world's guide robot (scripts/run-kovi) tells a member how
// to open a shop. The places its answer names, in order, are the ones a
// member meets walking there in the app: the tab, the screen its own header
// leads to, the row there and what it opens, and the way to publishing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/members/MemberPageController.hpp"
#include "app/shell/QivUserSettingsViewController.hpp"
#include "app/shell/QivVAuthenticationViewController.hpp"
#include "platform/base/Files.hpp"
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
    ASSERT_TRUE(tapOwnHeaderUntilSettings(own));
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

}  // namespace
}  // namespace kovi::testing
