#pragma once
// The app launched with a member stored (or none), the mine page pushed on
// the "个人主页" tab as the buying way of "买卖" pushes it; helpers to find
// what a person sees there.

#include <memory>
#include <string>

#include "app/model/DataStore.hpp"
#include "app/members/MemberPageController.hpp"
#include "app/members/UserInfoView.hpp"
#include "app/model/MemberModel.hpp"
#include "app/shell/QivUserSettingsViewController.hpp"
#include "app/shell/QivMineViewController.hpp"
#include "app/widgets/QivPlaceholderViewController.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/shell/ShellTestFixture.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {

// The member as the login reply would have stored it.
inline const char* kMineMember = R"({"member_id":"15","member_name":"linmo","member_nick":"林墨","key":"k15",
  "available_predeposit":"12.5","member_ava_dorlo":"300","member_is_vip":"1","member_sex":"1",
  "member_career":"国画画家","member_cityid":"383","member_cityname":"杭州","member_profile":"以墨写山。",
  "member_personal_resume":"专攻山水。","member_videos":"2","member_vouchers":"0",
  "member_avatar":""})";

class MineTest : public ShellTest {
protected:
    MineTest() {
        server.onPath("/mobile/appsetting/about.html", Reply::of("<html><body><p>Kovi</p></body></html>"));
        server.on("member_order", "order_list", R"({"state":1,"datas":[]})");
        server.on("member_address", "address_list", R"({"state":1,"datas":[]})");
    }

    // The member_info reply: the first three counts of the tiles.
    static std::string memberInfoReply(int carts, int favorites, int orders, int videos = 2) {
        auto member = base::Value::parse(kMineMember);
        member["member_carts"] = std::to_string(carts);
        member["member_favorites"] = std::to_string(favorites);
        member["member_order"] = std::to_string(orders);
        member["member_videos"] = std::to_string(videos);
        return base::Value{{"state", 1}, {"datas", member}}.dump();
    }

    static void storeMember() { DataStore::setCurMember(makeRecord<MemberModel>(base::Value::parse(kMineMember))); }

    // Launches, passes the guide and shows the mine page over the own page's tab.
    std::shared_ptr<QivMineViewController> openMine() {
        tabs = launch();
        skipGuide();
        EXPECT_TRUE(ui::testing::tapTab(2));
        return pushMine();
    }
    std::shared_ptr<QivMineViewController> pushMine() {
        auto nav = ui::testing::visibleNavigationController();
        auto page = std::dynamic_pointer_cast<QivMineViewController>(ScreenDirectory::shared().minePage());
        EXPECT_TRUE(nav && page);
        if (!nav || !page) return nullptr;
        nav->pushViewController(page, false);
        base::RunLoop::main().runUntilIdle();
        return page;
    }
    // A visitor's tap on the tab meets the login gate; the page is there behind it all the same.
    std::shared_ptr<QivMineViewController> openSignedOut() {
        tabs = launch();
        skipGuide();
        // A visitor's home tab asks for its page and nothing else; what the
        // mine tab sends is counted from here on.
        EXPECT_TRUE(server.waitForRequests(1));
        base::RunLoop::main().runUntilIdle();
        server.clearRequests();
        tabs->setSelectedIndex(2);
        base::RunLoop::main().runUntilIdle();
        return pushMine();
    }
    void dismissLogin() {
        if (tabs && tabs->presentedViewController()) {
            tabs->dismissViewControllerAnimated(false);
            base::RunLoop::main().runUntilIdle();
        }
    }
    static std::shared_ptr<QivMineViewController> mine() {
        for (const auto& screen : ui::testing::visibleStack()) {
            if (auto page = std::dynamic_pointer_cast<QivMineViewController>(screen)) return page;
        }
        return nullptr;
    }
    // `screen` pushed over the mine page of the stored member; member_info answers `memberInfo`.
    template <class Screen>
    std::shared_ptr<Screen> pushOverMine(const std::string& memberInfo = memberInfoReply(0, 0, 0)) {
        storeMember();
        server.on("member_index", "member_info", memberInfo);
        auto page = openMine();
        EXPECT_TRUE(page);
        if (!page) return nullptr;
        auto screen = std::make_shared<Screen>();
        screen->init();
        page->navigationController()->pushViewController(screen, false);
        base::RunLoop::main().runUntilIdle();
        return screen;
    }
    static std::shared_ptr<ui::ViewController> top() { return ui::testing::topViewController(); }
    // Taps the header of the member's own page until the personal settings
    // show. The page builds its header again when the member's record comes
    // back, so the tap goes to the header on show at the time.
    static bool tapOwnHeaderUntilSettings(const std::shared_ptr<MemberPageController>& own) {
        return base::RunLoop::main().runUntil(
            [&] {
                base::RunLoop::main().runUntilIdle();
                if (std::dynamic_pointer_cast<QivUserSettingsViewController>(top())) return true;
                if (top() == own && own->userInfoView()) ui::testing::tap(*own->userInfoView()->bgBt);
                return false;
            },
            10.0);
    }
    // The placeholder's screen name, or the class a real screen stands for.
    static std::string topName() {
        auto placeholder = std::dynamic_pointer_cast<QivPlaceholderViewController>(top());
        return placeholder ? placeholder->screenName() : std::string();
    }
    static void backToMine() {
        // A screen's request still out would answer over the mine page.
        EXPECT_TRUE(waitForReplies());
        auto nav = ui::testing::visibleNavigationController();
        if (auto page = mine(); nav && page) nav->popToViewController(page, false);
        base::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<QivRootViewController> tabs;
};

}  // namespace kovi::testing
