// The buyer's order screens against the real sandbox, driven as a member
// would: a paid order waits for shipping, its seller ships it from the
// command line, the buyer traces the parcel on the sandbox's tracking page,
// confirms receipt and evaluates it on the web site's page.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "app/KoviStart.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/orders/QivBuyerOrderMangeViewController.hpp"
#include "app/orders/QivEvaluateViewController.hpp"
#include "app/orders/QivOrderTraceViewController.hpp"
#include "platform/gfx/html/HtmlDocument.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "services/im/transport/HubServer.hpp"
#include "tests/app/model/MemberTestFixture.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/tools/sandbox/SandboxLaunch.hpp"

namespace kovi::testing {
namespace {

class SandboxOrderScreensTest : public MemberTest {
protected:
    SandboxOrderScreensTest() {
        hubServer.start();
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        kovi::registerScreens();
    }

    bool settledWith(const std::function<bool()>& shown) {
        return ScreenSteps::waitFor([&] { return net::HttpClient::shared().waitUntilSettled(0.05) && shown(); });
    }
    void tab(int index) {
        ASSERT_TRUE(ui::testing::tap(*list->tabView()->tabAt(index)));
        ASSERT_TRUE(settledWith([&] { return !list->tableView()->refreshHeader()->isRefreshing(); }));
        ScreenSteps::letHudsGo();
    }
    // The section of an order on the tab shown.
    int sectionOf(int orderId) const {
        const auto& orders = list->orders();
        for (std::size_t i = 0; i < orders.size(); ++i) {
            if (orders[i]->order_id == orderId) return static_cast<int>(i);
        }
        return -1;
    }
    void tapFooter(int section, const char* title) {
        list->tableView()->scrollRectToVisible(list->tableView()->rectForFooterInSection(section), false);
        ScreenSteps::settle();
        auto footer = list->orderFooter(section);
        ASSERT_TRUE(footer);
        auto button = ui::testing::findButton(*footer, title);
        ASSERT_TRUE(button) << title;
        ScreenSteps::tapOn(*button);
    }
    // What the person saw, kept beside the build for looking at.
    static void keep(const std::string& name) {
        const auto dir = std::filesystem::path(KOVI_SANDBOX_PROGRAM).parent_path() / "screens";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(ui::testing::writeScreenPNG(dir / (name + ".png")));
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<QivBuyerOrderMangeViewController> list;
    im::HubServer hubServer{hub};
};

TEST_F(SandboxOrderScreensTest, APaidOrderIsShippedTracedReceivedAndEvaluated) {
    const auto dataDir = env.home() / "sandbox";
    std::unique_ptr<ChildProcess> sandbox;
    const auto origin = launchSandbox(sandbox, {.data = dataDir, .hubPort = hubServer.port()});
    ASSERT_FALSE(origin.empty());
    QivConfig config = QivConfig::shared();
    config.set("logistics_host", origin);
    QivConfig::setShared(std::move(config));
    MemberOutcome<MemberModelPtr> login;
    MemberModel::loginWithusername("linmo", "kovi2016", "ios", login.start(), login.success(), login.failure());
    wait(login);
    ASSERT_TRUE(login.result);
    DataStore::setCurMember(*login.result);

    list = std::make_shared<QivBuyerOrderMangeViewController>();
    list->init();
    nav = ui::testing::pushOverFirstScreen(*window, list);
    ASSERT_TRUE(settledWith([&] { return list->orders().size() == 1; }));
    tab(1);
    ASSERT_EQ(list->orders().size(), 2u);
    EXPECT_EQ(list->orders()[1]->order_id, 8002);
    keep("1_waiting_for_shipping");

    const auto port = origin.substr(origin.rfind(':') + 1);
    ChildProcess ship({KOVI_SANDBOX_PROGRAM, "--port", port, "--data", dataDir.string(), "--ship", "8000000000008002"},
                      {{"KOVI_SANDBOX_PASSWORD", ""}});
    ASSERT_TRUE(ship.waitFor(std::regex("shipped with waybill"), 30));
    tab(2);
    const int shipped = sectionOf(8002);
    ASSERT_GE(shipped, 0);
    keep("2_shipped");

    tapFooter(shipped, "查看物流");
    auto trace = std::dynamic_pointer_cast<QivOrderTraceViewController>(ui::testing::topViewController());
    ASSERT_TRUE(trace);
    ASSERT_TRUE(settledWith([&] { return trace->traceView()->document() != nullptr; }));
    ScreenSteps::letHudsGo();
    keep("3_trace");
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    ASSERT_TRUE(settledWith([&] { return ui::testing::topViewController() == list; }));

    tapFooter(shipped, "确认收货");
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(settledWith([&] { return sectionOf(8002) < 0; }));
    ScreenSteps::letHudsGo();
    tab(3);
    const int received = sectionOf(8002);
    ASSERT_GE(received, 0);
    list->tableView()->scrollRectToVisible(list->tableView()->rectForFooterInSection(received), false);
    ScreenSteps::settle();
    EXPECT_EQ(list->orderFooter(received)->shownTitles(), (std::vector<std::string>{"删除", "评价"}));
    tapFooter(received, "评价");
    auto page = std::dynamic_pointer_cast<QivEvaluateViewController>(ui::testing::topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(settledWith([&] { return page->mainWebView()->document() != nullptr; }));
    ScreenSteps::letHudsGo();
    keep("4_evaluation_page");
    // The buyer writes a few words and sends the form with its five stars.
    auto web = page->mainWebView();
    auto controls = web->document()->controls();
    std::size_t words = controls.size(), send = controls.size();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].kind == gfx::HtmlDocument::Control::Kind::TextArea) words = i;
        if (controls[i].kind == gfx::HtmlDocument::Control::Kind::Submit) send = i;
    }
    ASSERT_LT(words, controls.size());
    ASSERT_LT(send, controls.size());
    auto area = std::dynamic_pointer_cast<ui::TextView>(web->formControlView(words));
    ASSERT_TRUE(area && ui::testing::tap(*area) && ui::testing::typeText(*area, "好看，包装也用心。"));
    area->resignFirstResponder();
    ASSERT_TRUE(ui::testing::tap(*web->formControlView(send)));
    ASSERT_TRUE(settledWith([&] {
        return web->request() && web->request()->URL.find("op=add") != std::string::npos && !web->isLoading() &&
               web->request()->HTTPMethod == "GET" && web->document() && web->document()->controls().empty();
    }));
    ScreenSteps::letHudsGo();
    keep("5_evaluated");
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    ASSERT_TRUE(settledWith([&] { return ui::testing::topViewController() == list && sectionOf(8002) >= 0; }));
    ScreenSteps::letHudsGo();
    list->tableView()->scrollRectToVisible(list->tableView()->rectForFooterInSection(sectionOf(8002)), false);
    ScreenSteps::settle();
    EXPECT_EQ(list->orderFooter(sectionOf(8002))->shownTitles(), std::vector<std::string>{"删除"}) << "evaluated once";
    keep("6_finished");
}

}  // namespace
}  // namespace kovi::testing
