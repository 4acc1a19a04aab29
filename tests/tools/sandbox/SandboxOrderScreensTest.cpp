// The buyer's order screens against the real sandbox, driven as a member
// would: a paid order waits for shipping, its seller ships it from the
// command line, the buyer traces the parcel on the sandbox's tracking page,
// confirms receipt and evaluates it on the web site's page; a bought video is
// finished at once in both members' lists, with nothing to ship.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "app/KoviStart.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/model/CartModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/PaymentModel.hpp"
#include "app/model/CartModel.hpp"
#include "app/orders/QivBuyerOrderMangeViewController.hpp"
#include "app/orders/QivEvaluateViewController.hpp"
#include "app/orders/QivOrderManagerFooterView.hpp"
#include "app/orders/QivPublishOrderDetailViewController.hpp"
#include "app/orders/QivPublishOrderViewController.hpp"
#include "app/orders/QivOrderRefundViewController.hpp"
#include "app/orders/QivOrderTraceViewController.hpp"
#include "app/orders/QivPublishRefundViewController.hpp"
#include "app/orders/QivRefundFooterView.hpp"
#include "app/orders/QivRefundHeaderView.hpp"
#include "app/model/RefundReturnModel.hpp"
#include "app/model/SellerModel.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Label.hpp"
#include "platform/gfx/html/HtmlDocument.hpp"
#include "platform/ui/ScreenImage.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "services/im/transport/HubServer.hpp"
#include "tests/app/model/MemberTestFixture.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/tools/sandbox/SandboxLaunch.hpp"

namespace kovi::testing {
namespace {

// Drives the app's order screens in a 320 by 568 window against a sandbox process that each test
// launches for itself. The constructor readies the hub server first, because its port is handed to
// the sandbox at launch. A test signs members in with logIn, chooses whose session the screens use
// through DataStore::setCurMember, then opens a screen and acts on it. The helpers tab, sectionOf
// and tapFooter read the shared list member, so openBuyersOrders has to run before them. Steps
// that start a request are followed by settledWith, and keep stores a picture of what is shown.
class SandboxOrderScreensTest : public MemberTest {
protected:
    SandboxOrderScreensTest() {
        // Members are built before this body runs, so hubServer exists already. The secret goes in
        // before the server starts, so no client can reach the hub while it has none.
        hub->setAdministratorSecret(sandboxHubSecret());
        hubServer.start();
        // The window comes before any controller, since the tests push their screens into it
        // through pushOverFirstScreen.
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        kovi::registerScreens();
    }

    // The screen is read once nothing is under way: every answer handled and
    // none of the requests those answers started still out. Read earlier, it
    // may still show what it showed before them (a placeholder count).
    bool settledWith(const std::function<bool()>& shown) {
        return ScreenSteps::waitFor([&] { return ui::nothingUnderWay() && shown(); });
    }
    // Switches the buyer's list to another tab and returns once the reload is over. The ASSERT
    // lines are why it returns void. They leave this helper alone, so after a failure here the
    // calling test still runs on to its own checks.
    void tab(int index) {
        ASSERT_TRUE(ui::testing::tap(*list->tabView()->tabAt(index)));
        ASSERT_TRUE(settledWith([&] { return !list->tableView()->refreshHeader()->isRefreshing(); }));
        ScreenSteps::letHudsGo();
    }
    // The section of an order on the tab shown.
    int sectionOf(int orderId) const {
        // The table has one section per order, in the order of list->orders(), so the index found
        // here is the section number. A result of -1 means the order is not on this tab, which
        // tests use to show that it has left. The number holds until the next reload, when an
        // order may move.
        const auto& orders = list->orders();
        for (std::size_t i = 0; i < orders.size(); ++i) {
            if (orders[i]->order_id == orderId) return static_cast<int>(i);
        }
        return -1;
    }
    // Scrolls the footer into view without animation and lets the layout settle before fetching
    // it, so the view searched is the one now shown. The button is found by its exact title, and a
    // missing one is reported under that title.
    void tapFooter(int section, const char* title) {
        list->tableView()->scrollRectToVisible(list->tableView()->rectForFooterInSection(section), false);
        ScreenSteps::settle();
        auto footer = list->orderFooter(section);
        ASSERT_TRUE(footer);
        auto button = ui::testing::findButton(*footer, title);
        ASSERT_TRUE(button) << title;
        ScreenSteps::tapOn(*button);
    }
    // Signs a sample member in; null when refused.
    MemberModelPtr logIn(const std::string& name) {
        // One outcome object supplies the three callbacks of the request. It lives on this frame,
        // so wait has to finish before the function returns. The session is not made current here;
        // a caller that wants screens to act as this member calls DataStore::setCurMember itself.
        MemberOutcome<MemberModelPtr> login;
        MemberModel::loginWithusername(name, "kovi2016", "ios", login.start(), login.success(), login.failure());
        wait(login);
        return login.result.value_or(nullptr);
    }
    // The buyer's orders of the member signed in, on their first tab.
    void openBuyersOrders() {
        // Replaces list and nav with fresh ones, calling init on the controller before it is
        // pushed. Nothing here waits for the first load, so callers go on with settledWith before
        // they read orders.
        list = std::make_shared<QivBuyerOrderMangeViewController>();
        list->init();
        nav = ui::testing::pushOverFirstScreen(*window, list);
    }
    // What the person saw, kept beside the build for looking at.
    static void keep(const std::string& name) {
        // The pictures go into a "screens" folder next to the sandbox program. Creating a folder
        // that exists already is no error, so each call can do it. A failed write is recorded but
        // does not stop the test.
        const auto dir = std::filesystem::path(KOVI_SANDBOX_PROGRAM).parent_path() / "screens";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(ui::testing::writeScreenPNG(dir / (name + ".png")));
    }

    // The single window in which a test shows its screens, also when it changes from one member to
    // another.
    std::shared_ptr<ui::Window> window;
    // Replaced whenever a test pushes a new first screen, for instance when the seller's list
    // follows the buyer's.
    std::shared_ptr<ui::NavigationController> nav;
    // Null until openBuyersOrders has run. Tests that work on a seller's screen keep that
    // controller in a local variable and leave this one alone.
    std::shared_ptr<QivBuyerOrderMangeViewController> list;
    // Built on the base fixture's hub. Members of this class are destroyed before those of its
    // base, so the hub outlives the server that refers to it.
    im::HubServer hubServer{hub};
};

// Follows order 8002 across the buyer's tabs: tab 1 while it waits for shipping, tab 2 once
// shipped, tab 3 once received. Its section is looked up again after each change of tab, because
// it stands among different orders there.
TEST_F(SandboxOrderScreensTest, APaidOrderIsShippedTracedReceivedAndEvaluated) {
    const auto dataDir = env.home() / "sandbox";
    // Owns the child process for the length of the test. As a local it is destroyed before the
    // fixture's members, so the sandbox ends while the hub server it was given still stands.
    std::unique_ptr<ChildProcess> sandbox;
    const auto origin = launchSandbox(sandbox, {.data = dataDir, .hubPort = hubServer.port()});
    ASSERT_FALSE(origin.empty());
    // The shared configuration is copied, changed and put back whole. The sandbox plays the
    // logistics service too, so tracing has to be pointed at its address before the trace screen
    // asks for a page.
    QivConfig config = QivConfig::shared();
    config.set("logistics_host", origin);
    QivConfig::setShared(std::move(config));
    auto buyer = logIn("linmo");
    ASSERT_TRUE(buyer);
    // openBuyersOrders passes no member, so the session has to be current before the screen is
    // opened.
    DataStore::setCurMember(buyer);

    openBuyersOrders();
    // The sample has one order on the first tab, so a count of one also shows that the first load
    // has arrived.
    ASSERT_TRUE(settledWith([&] { return list->orders().size() == 1; }));
    tab(1);
    // 8006, whose refund waits for its seller, is under 退款单.
    ASSERT_EQ(list->orders().size(), 1u);
    EXPECT_EQ(list->orders()[0]->order_id, 8002);
    keep("1_waiting_for_shipping");

    // Takes what follows the last colon, which is the port. Searching from the end passes over the
    // colon after the scheme.
    const auto port = origin.substr(origin.rfind(':') + 1);
    // The sandbox program runs a second time, as a command aimed at the running one by port and
    // data folder. It names the order by its long number, while the lists below are searched by
    // the id 8002.
    ChildProcess ship({KOVI_SANDBOX_PROGRAM, "--port", port, "--data", dataDir.string(), "--ship", "8000000000008002"},
                      {{"KOVI_SANDBOX_PASSWORD", ""}});
    // The tab is opened only after the command has reported a waybill, so its reload finds the
    // order shipped.
    ASSERT_TRUE(ship.waitFor(std::regex("shipped with waybill"), 30));
    tab(2);
    const int shipped = sectionOf(8002);
    ASSERT_GE(shipped, 0);
    keep("2_shipped");

    // The cast doubles as the check that the button opened the right screen: any other controller
    // on top gives a null pointer, and the ASSERT stops the test.
    tapFooter(shipped, "查看物流");
    auto trace = std::dynamic_pointer_cast<QivOrderTraceViewController>(ui::testing::topViewController());
    ASSERT_TRUE(trace);
    // A document appears once the web view has a page to show, so the picture below holds the
    // trace and not an empty view.
    ASSERT_TRUE(settledWith([&] { return trace->traceView()->document() != nullptr; }));
    ScreenSteps::letHudsGo();
    keep("3_trace");
    // The list has to be on top again before its footer can be tapped. The order is still shipped
    // at this point, so the section number found earlier is used once more.
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    ASSERT_TRUE(settledWith([&] { return ui::testing::topViewController() == list; }));

    // Button 1 of the alert is the one that goes ahead. The order leaving this tab is the sign
    // that the receipt was accepted and the list loaded again.
    tapFooter(shipped, "确认收货");
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    ASSERT_TRUE(settledWith([&] { return sectionOf(8002) < 0; }));
    ScreenSteps::letHudsGo();
    tab(3);
    const int received = sectionOf(8002);
    ASSERT_GE(received, 0);
    list->tableView()->scrollRectToVisible(list->tableView()->rectForFooterInSection(received), false);
    ScreenSteps::settle();
    // Titles are compared as a whole list, so an extra button or another order of buttons fails
    // too. The same footer is read at the end, when "评价" has to be gone.
    EXPECT_EQ(list->orderFooter(received)->shownTitles(), (std::vector<std::string>{"删除", "评价"}));
    tapFooter(received, "评价");
    auto page = std::dynamic_pointer_cast<QivEvaluateViewController>(ui::testing::topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(settledWith([&] { return page->mainWebView()->document() != nullptr; }));
    ScreenSteps::letHudsGo();
    keep("4_evaluation_page");
    // The buyer writes a few words and sends the form with its five stars.
    auto web = page->mainWebView();
    // The text area and the submit button are found by kind, not by position. Both indexes start
    // at controls.size(), which is no valid index, so the two ASSERT_LT lines catch a page without
    // them. With several of one kind the last would be taken.
    auto controls = web->document()->controls();
    std::size_t words = controls.size(), send = controls.size();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].kind == gfx::HtmlDocument::Control::Kind::TextArea) words = i;
        if (controls[i].kind == gfx::HtmlDocument::Control::Kind::Submit) send = i;
    }
    ASSERT_LT(words, controls.size());
    ASSERT_LT(send, controls.size());
    // The index into controls also names the native view of that control. The && chain stops at a
    // null cast, so nothing is tapped or typed through a null pointer.
    auto area = std::dynamic_pointer_cast<ui::TextView>(web->formControlView(words));
    ASSERT_TRUE(area && ui::testing::tap(*area) && ui::testing::typeText(*area, "好看，包装也用心。"));
    // Ends the editing before the form's button is tapped.
    area->resignFirstResponder();
    ASSERT_TRUE(ui::testing::tap(*web->formControlView(send)));
    // The address alone does not tell the result from the form, as both pages can come from
    // op=add. A finished GET whose page has no controls left does: the form is gone, so the
    // evaluation was taken.
    ASSERT_TRUE(settledWith([&] {
        return web->request() && web->request()->URL.find("op=add") != std::string::npos && !web->isLoading() &&
               web->request()->HTTPMethod == "GET" && web->document() && web->document()->controls().empty();
    }));
    ScreenSteps::letHudsGo();
    keep("5_evaluated");
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    ASSERT_TRUE(settledWith([&] { return ui::testing::topViewController() == list && sectionOf(8002) >= 0; }));
    ScreenSteps::letHudsGo();
    // Coming back may have loaded the list again, so the section is asked for anew instead of
    // reusing received.
    list->tableView()->scrollRectToVisible(list->tableView()->rectForFooterInSection(sectionOf(8002)), false);
    ScreenSteps::settle();
    EXPECT_EQ(list->orderFooter(sectionOf(8002))->shownTitles(), std::vector<std::string>{"删除"}) << "evaluated once";
    keep("6_finished");
}

// The seller of a returned painting sees, on the refund list's "待收货" tab,
// that it is a return, that nothing can be received before the buyer sends
// it, and then the waybill it comes by, with "确认收货".
TEST_F(SandboxOrderScreensTest, TheSellerSeesTheReturnsWaybillBeforeReceivingIt) {
    const auto dataDir = env.home() / "sandbox";
    std::unique_ptr<ChildProcess> sandbox;
    ASSERT_FALSE(launchSandbox(sandbox, {.data = dataDir, .hubPort = hubServer.port()}).empty());
    // Gives the whole member, whose key the calls below send. A refused login is recorded under
    // the name and gives null, which the ASSERT after both logins turns into a stop.
    auto keyOf = [&](const char* name) {
        MemberOutcome<MemberModelPtr> login;
        MemberModel::loginWithusername(name, "kovi2016", "ios", login.start(), login.success(), login.failure());
        wait(login);
        EXPECT_TRUE(login.result) << name;
        return login.result ? *login.result : nullptr;
    };
    // Runs one operation and reduces it to a text: the answer itself, or "refused: " and the
    // error's domain. One comparison then checks both that the call went through and what it said,
    // and a refusal shows its reason in the failure message.
    auto said = [&](const std::function<void(MemberOutcome<std::string>&)>& call) {
        MemberOutcome<std::string> outcome;
        call(outcome);
        wait(outcome);
        return outcome.result.value_or("refused: " + (outcome.error ? outcome.error->domain : std::string()));
    };
    const auto buyer = keyOf("linmo");
    const auto seller = keyOf("chenyizhou");
    ASSERT_TRUE(buyer && seller);
    // The buyer's steps are model calls that name the buyer's key, so no buyer's screen is needed.
    // 10050 fen is 100.50 yuan.
    ASSERT_EQ(said([&](auto& o) {
                  RefundReturnModel::add_refund_goodsWithkey(buyer->key, 8003, 0, Money::fromFen(10050), "画框破损",
                                                             o.start(), o.success(), o.failure());
              }),
              "申请成功，等待卖家处理");
    // From here the screens belong to the seller. The buyer's later call still works, because it
    // carries its own key.
    DataStore::setCurMember(seller);
    auto refunds = ui::makeController<QivPublishRefundViewController>();
    nav = ui::testing::pushOverFirstScreen(*window, refunds);
    ASSERT_TRUE(settledWith([&] { return !refunds->refunds().empty(); }));
    ScreenSteps::letHudsGo();
    // The id is read from the seller's own list and then serves both sides: the seller's agreement
    // and the buyer's sending back.
    const int id = refunds->refunds().front()->refund_id;
    // The agreement is given by a model call, behind the open screen's back. The screen learns of
    // it when waitingTab loads the second tab.
    ASSERT_EQ(said([&](auto& o) { SellerModel::refund_examineWithkey(seller->key, id, 2, o.start(), o.success(), o.failure()); }),
              "已同意");

    // Called once before and once after the goods are sent. The second time the list may hold one
    // refund already, so it is the nothingUnderWay part of settledWith that holds the checks back
    // until the reload is over.
    auto waitingTab = [&] {
        ASSERT_TRUE(ui::testing::tap(*refunds->tabView()->tabAt(1)));
        ASSERT_TRUE(settledWith([&] { return refunds->refunds().size() == 1; }));
        ScreenSteps::letHudsGo();
        refunds->tableView()->scrollRectToVisible(refunds->tableView()->rectForFooterInSection(0), false);
        ScreenSteps::settle();
    };
    waitingTab();
    // The header is asked from the controller's own table method for section 0, and the cast
    // confirms its class before the label is read.
    auto header = std::dynamic_pointer_cast<QivRefundHeaderView>(
        refunds->tableView_viewForHeaderInSection(*refunds->tableView(), 0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->kindLabel->text(), "退货");
    auto footer = refunds->footer(0);
    ASSERT_TRUE(footer);
    // Agreed but not sent: the receive button is hidden and the label says what is awaited. After
    // the waybill is given the same two views are checked for the opposite.
    EXPECT_TRUE(footer->firmReviceBtn->isHidden()) << "nothing to receive before it is sent";
    EXPECT_EQ(footer->doneStateLabel->text(), "等待买家寄回");

    ASSERT_EQ(said([&](auto& o) {
                  RefundReturnModel::member_refund_returngoodsWithkey(buyer->key, id, "顺丰 SF1234567890", o.start(),
                                                                      o.success(), o.failure());
              }),
              "寄回成功");
    waitingTab();
    // Fetched again after the reload, since the table may have built another footer view in the
    // meantime.
    footer = refunds->footer(0);
    ASSERT_TRUE(footer);
    EXPECT_TRUE(ui::testing::isVisible(*footer->doneStateLabel));
    EXPECT_EQ(footer->doneStateLabel->text(), "退货运单:顺丰 SF1234567890");
    EXPECT_FALSE(footer->firmReviceBtn->isHidden());
    keep("refund_return_on_its_way");
}

// A video bought from the balance is finished at once: the buyer finds it
// under 已完成 (to evaluate), never under 待发货, and its seller has nothing to
// ship, neither in the list nor in the order's detail.
TEST_F(SandboxOrderScreensTest, ABoughtVideoIsFinishedInBothListsWithNothingToShip) {
    std::unique_ptr<ChildProcess> sandbox;
    ASSERT_FALSE(launchSandbox(sandbox, {.data = env.home() / "sandbox", .hubPort = hubServer.port()}).empty());
    auto buyer = logIn("linmo");
    ASSERT_TRUE(buyer);
    DataStore::setCurMember(buyer);
    MemberOutcome<OrderModelPtr> placed;
    // The balance pays the full price, 2990 fen or 29.90 yuan, so no payment service takes part
    // and the order is paid when this call succeeds.
    CartModel::buy_step2WithKey(buyer->key, 0, "30102|1", 0, "online", 1, Money::fromFen(2990), "201606", std::nullopt,
                                1, placed.start(), placed.success(), placed.failure());
    wait(placed);
    ASSERT_TRUE(placed.result) << (placed.error ? placed.error->domain : "");
    const auto orderSn = (*placed.result)->order_sn;
    // Searches by order number, which the answer to the purchase carries. The orders come in as a
    // parameter, so the same lambda serves the buyer's list and the seller's.
    auto sectionOfSn = [&](const std::vector<OrderModelPtr>& orders) {
        for (std::size_t i = 0; i < orders.size(); ++i) {
            if (orders[i]->order_sn == orderSn) return static_cast<int>(i);
        }
        return -1;
    };

    openBuyersOrders();
    // Waits for the end of the refresh and not for a count of orders, since the first tab plays no
    // part in this test.
    ASSERT_TRUE(settledWith([&] { return !list->tableView()->refreshHeader()->isRefreshing(); }));
    tab(1);
    EXPECT_LT(sectionOfSn(list->orders()), 0) << "a video waits for no shipping";
    tab(3);
    const int finished = sectionOfSn(list->orders());
    ASSERT_GE(finished, 0);
    list->tableView()->scrollRectToVisible(list->tableView()->rectForFooterInSection(finished), false);
    ScreenSteps::settle();
    EXPECT_EQ(list->orderFooter(finished)->shownTitles(), (std::vector<std::string>{"删除", "评价"}));
    keep("video_1_buyer_finished");

    auto seller = logIn("zhouruoxi");
    ASSERT_TRUE(seller);
    DataStore::setCurMember(seller);
    auto sold = ui::makeController<QivPublishOrderViewController>();
    nav = ui::testing::pushOverFirstScreen(*window, sold);
    ASSERT_TRUE(settledWith([&] { return !sold->tableView()->refreshHeader()->isRefreshing(); }));
    // A tab's state is its index times ten plus ten: tab 1 gives 20 and tab 3 gives 40. Checking
    // it shows that the screen really changed tab. The lambda returns a bool, so the ASSERT around
    // it stops the test itself.
    auto showTab = [&](int index) {
        sold->tabView()->statusButtonClicked(*sold->tabView()->tabAt(index));
        return settledWith([&] { return sold->state == index * 10 + 10 && !sold->tableView()->refreshHeader()->isRefreshing(); });
    };
    ASSERT_TRUE(showTab(1));
    EXPECT_LT(sectionOfSn(sold->orders()), 0) << "nothing to ship";
    ASSERT_TRUE(showTab(3));
    ScreenSteps::letHudsGo();
    const int sale = sectionOfSn(sold->orders());
    ASSERT_GE(sale, 0);
    sold->tableView()->scrollRectToVisible(sold->tableView()->rectForFooterInSection(sale), false);
    ScreenSteps::settle();
    ASSERT_TRUE(sold->footer(sale));
    EXPECT_TRUE(sold->footer(sale)->sendGoodsBtn->isHidden());
    keep("video_2_seller_finished");
    // An order is a section, and its goods are the rows; tapping row 0 opens the detail of the
    // sale.
    ASSERT_TRUE(ui::testing::tapRow(*sold->tableView(), ui::IndexPath::indexPathForRow(0, sale)));
    ScreenSteps::settle();
    auto detail = std::dynamic_pointer_cast<QivPublishOrderDetailViewController>(ui::testing::topViewController());
    ASSERT_TRUE(detail);
    EXPECT_FALSE(ui::testing::findButton(*detail->view(), "发货")) << "no waybill to give";
    keep("video_3_seller_detail");
}

// An order whose buyer asked for a refund is not offered for shipping: it
// waits under 退款管理 for the seller's answer. One whose buyer asks while the
// seller has its detail open is refused at 发货, and the seller reads why on
// the detail, the waybill kept.
TEST_F(SandboxOrderScreensTest, ARefusedShipmentTellsTheSellerWhy) {
    std::unique_ptr<ChildProcess> sandbox;
    const auto dataDir = env.home() / "sandbox";
    ASSERT_FALSE(launchSandbox(sandbox, {.data = dataDir, .hubPort = hubServer.port()}).empty());
    // linmo is the seller in this test, and this outcome is kept because the session is put back
    // from it further down.
    MemberOutcome<MemberModelPtr> login;
    MemberModel::loginWithusername("linmo", "kovi2016", "ios", login.start(), login.success(),
                                   login.failure());
    wait(login);
    ASSERT_TRUE(login.result);
    DataStore::setCurMember(*login.result);

    auto sold = ui::makeController<QivPublishOrderViewController>();
    nav = ui::testing::pushOverFirstScreen(*window, sold);
    ASSERT_TRUE(settledWith([&] { return !sold->tableView()->refreshHeader()->isRefreshing(); }));
    sold->tabView()->statusButtonClicked(*sold->tabView()->tabAt(1));
    // Both the state and a filled list are awaited, as the state alone could change before the
    // orders arrive.
    ASSERT_TRUE(settledWith([&] { return sold->state == 20 && !sold->orders().empty(); }));
    ScreenSteps::letHudsGo();
    // One pass does two checks: 8014 must not be offered, and 8011 must be found. The start value
    // -1 stays when 8011 is missing.
    int section = -1;
    for (std::size_t i = 0; i < sold->orders().size(); ++i) {
        EXPECT_NE(sold->orders()[i]->order_id, 8014) << "its buyer's refund waits for an answer first";
        if (sold->orders()[i]->order_id == 8011) section = static_cast<int>(i);
    }
    ASSERT_GE(section, 0) << "the paid order waits for shipping";
    ASSERT_TRUE(ui::testing::tapRow(*sold->tableView(), ui::IndexPath::indexPathForRow(0, section)));
    ScreenSteps::settle();
    auto detail =
        std::dynamic_pointer_cast<QivPublishOrderDetailViewController>(ui::testing::topViewController());
    ASSERT_TRUE(detail && detail->numText);

    // Meanwhile its buyer asks for the money back.
    MemberOutcome<MemberModelPtr> buyer;
    MemberModel::loginWithusername("zhouruoxi", "kovi2016", "ios", buyer.start(), buyer.success(), buyer.failure());
    wait(buyer);
    ASSERT_TRUE(buyer.result);
    MemberOutcome<std::string> asked;
    // Asks for 380000 fen, 3800.00 yuan, while the seller's detail stays open and still offers the
    // shipment.
    RefundReturnModel::add_refund_allWithkey((*buyer.result)->key, 8011, Money::fromFen(380000), "不想要了",
                                             asked.start(), asked.success(), asked.failure());
    wait(asked);
    ASSERT_TRUE(asked.result) << (asked.error ? asked.error->domain : "");
    // The seller's device holds the seller's session.
    DataStore::setCurMember(*login.result);

    ScreenSteps::typeInto(*detail->numText, "SF5550002");
    // The shipping part is scrolled into view first, so that the button can be tapped where it is
    // shown.
    detail->scrollView->scrollRectToVisible(detail->unSendGoodsView->frame(), false);
    ScreenSteps::settle();
    ScreenSteps::tapOn(*ui::testing::findButton(*detail->view(), "发货"));
    ASSERT_TRUE(ui::testing::tapAlertButton(1));
    const std::vector<std::string> refusal{"买家已申请退款，请先处理退款申请"};
    // The whole list of messages is compared, so exactly one may be showing, with this text. On
    // failure the first message seen is printed, or that there was none.
    ASSERT_TRUE(settledWith([&] { return ScreenSteps::huds() == refusal; }))
        << (ScreenSteps::huds().empty() ? std::string("no HUD") : ScreenSteps::huds().front());
    keep("shipment_refused");
    EXPECT_EQ(ui::testing::topViewController(), detail);
    // The typed waybill has to survive the refusal, so the seller need not enter it again.
    EXPECT_EQ(detail->numText->text(), "SF5550002");
}

// The buyer asks for the money back on an order waiting for shipping: back
// on the list the order has left "待发货" (no second request can be tried) and
// waits under "退款单". The seller agrees meanwhile; when the app comes back
// to the front the list shows the refund done, and the order is in no order
// tab.
TEST_F(SandboxOrderScreensTest, ARefundRequestLeavesTheWaitingOrdersAndTheSellersAnswerShowsOnComingBack) {
    std::unique_ptr<ChildProcess> sandbox;
    const auto dataDir = env.home() / "sandbox";
    ASSERT_FALSE(launchSandbox(sandbox, {.data = dataDir, .hubPort = hubServer.port()}).empty());
    // The seller signs in before the buyer, and only the key is used later. The current session
    // stays the buyer's throughout.
    const auto seller = logIn("xiaoman");
    ASSERT_TRUE(seller);
    auto buyer = logIn("linmo");
    ASSERT_TRUE(buyer);
    DataStore::setCurMember(buyer);

    openBuyersOrders();
    ASSERT_TRUE(settledWith([&] { return !list->orders().empty(); }));
    tab(1);
    EXPECT_LT(sectionOf(8006), 0) << "the sample order whose refund waits is under 退款单";
    const int waiting = sectionOf(8002);
    ASSERT_GE(waiting, 0);
    tapFooter(waiting, "退款");
    auto request = std::dynamic_pointer_cast<QivOrderRefundViewController>(ui::testing::topViewController());
    ASSERT_TRUE(request);
    ASSERT_TRUE(ui::testing::typeText(*request->refuseview->textView, "颜色与图片不符"));
    request->refuseview->textView->resignFirstResponder();
    ScreenSteps::tapOn(*request->submitButton);
    // Submitting closes the form by itself. The list has to be back on top with its refresh over
    // before the absence of 8002 means anything.
    ASSERT_TRUE(settledWith([&] {
        return ui::testing::topViewController() == list && !list->tableView()->refreshHeader()->isRefreshing();
    }));
    ScreenSteps::letHudsGo();
    EXPECT_LT(sectionOf(8002), 0) << "the order asked back leaves 待发货";
    keep("refund_requested");

    tab(QivBuyerOrderMangeViewController::kRefundTab);
    // Looks the refund up afresh on each call, because a reload can replace the records. Null
    // means that it is not listed.
    auto refundOf8002 = [&]() -> RefundReturnModelPtr {
        for (const auto& refund : list->refunds()) {
            if (refund->order_sn == "8000000000008002") return refund;
        }
        return nullptr;
    };
    auto asked = refundOf8002();
    ASSERT_TRUE(asked);
    EXPECT_EQ(QivBuyerOrderMangeViewController::refundHeaderTitle(*asked), "等待卖家处理");

    // The seller agrees in another app; the buyer's comes back to the front.
    MemberOutcome<std::string> agreed;
    SellerModel::refund_examineWithkey(seller->key, asked->refund_id, SellerModel::kAgree, agreed.start(),
                                       agreed.success(), agreed.failure());
    wait(agreed);
    ASSERT_TRUE(agreed.result) << (agreed.error ? agreed.error->domain : "");
    // The two calls have to come in this order to play a return to the front. No tab is tapped
    // afterwards, so the new title can only come from a reload that the return starts.
    ui::Application::sharedApplication().enterBackground();
    ui::Application::sharedApplication().enterForeground();
    ASSERT_TRUE(settledWith([&] {
        auto answered = refundOf8002();
        return answered && QivBuyerOrderMangeViewController::refundHeaderTitle(*answered) == "已完成";
    }));
    ScreenSteps::letHudsGo();
    keep("refund_agreed");
    // Goes through order tabs 0 to 3, each loaded again by tab, so the order is absent from fresh
    // lists.
    for (int orderTab = 0; orderTab < 4; ++orderTab) {
        tab(orderTab);
        EXPECT_LT(sectionOf(8002), 0) << "tab " << orderTab;
    }
}

// 海港晨光 (2600.00) bought with a 100-yuan voucher, part balance, part
// WeChat Pay: the member paid 2500.00, but the detail read 订单金额 2600.00
// and 总金额 ￥2600.00, the refund form offered 2600.00, and 退款单 then showed
// ￥2500.00. Each now shows what was paid, and the refund is that amount.
TEST_F(SandboxOrderScreensTest, AVoucherOrderShowsAndRefundsWhatWasPaid) {
    std::unique_ptr<ChildProcess> sandbox;
    ASSERT_FALSE(launchSandbox(sandbox, {.data = env.home() / "sandbox", .hubPort = hubServer.port()}).empty());
    const auto seller = logIn("chenyizhou");
    ASSERT_TRUE(seller);
    auto buyer = logIn("linmo");
    ASSERT_TRUE(buyer);
    DataStore::setCurMember(buyer);
    MemberOutcome<OrderModelPtr> placed;
    // 2600.00 less the voucher of 100 is 2500.00, and 500.00 of that comes from the balance. So
    // 2000.00, or 200000 fen, is left for WeChat Pay, which the check below expects.
    CartModel::buy_step2WithKey(buyer->key, 0, "20552|1", 31, "online", 1, Money::fromFen(50000), "201606",
                                CartModel::voucherText(100), 0, placed.start(), placed.success(), placed.failure());
    wait(placed);
    ASSERT_TRUE(placed.result) << (placed.error ? placed.error->domain : "");
    ASSERT_EQ((*placed.result)->api_pay_amount, Money::fromFen(200000));
    MemberOutcome<PaymentModelPtr> wechat;
    // Takes the amount as a plain count of fen, 200000. The sandbox needs no further step to count
    // the order as paid: the next thing done is to look for it under the paid orders.
    PaymentModel::WXPaymentSignatureWithkey(buyer->key, "海港晨光", (*placed.result)->pay_sn, 200000, wechat.start(),
                                            wechat.success(), wechat.failure());
    wait(wechat);
    ASSERT_TRUE(wechat.result) << (wechat.error ? wechat.error->domain : "");

    openBuyersOrders();
    ASSERT_TRUE(settledWith([&] { return !list->tableView()->refreshHeader()->isRefreshing(); }));
    tab(1);
    // Looked up on each use, since the list loads again when the detail is closed and once more
    // after the refund request.
    auto orderSection = [&]() -> int {
        for (std::size_t i = 0; i < list->orders().size(); ++i) {
            if (list->orders()[i]->order_sn == (*placed.result)->order_sn) return static_cast<int>(i);
        }
        return -1;
    };
    ASSERT_GE(orderSection(), 0);
    ASSERT_TRUE(ui::testing::tapRow(*list->tableView(), {orderSection(), 0}));
    auto detail = std::dynamic_pointer_cast<QivPublishOrderDetailViewController>(ui::testing::topViewController());
    ASSERT_TRUE(detail);
    ScreenSteps::settle();
    // The balance part, 500.00, is inside the 2500.00 and not added to it.
    EXPECT_TRUE(ui::testing::findLabel(*detail->view(), "订单金额:2500.00"));
    EXPECT_TRUE(ui::testing::findLabel(*detail->view(), "使用余额:500.00"));
    EXPECT_TRUE(ui::testing::findLabel(*detail->view(), "总金额:￥2500.00"));
    keep("voucher_order_detail");
    nav->popViewControllerAnimated(false);
    // The list loads its tab again on coming back.
    ASSERT_TRUE(settledWith([&] { return !list->tableView()->refreshHeader()->isRefreshing() && orderSection() >= 0; }));
    ScreenSteps::letHudsGo();

    tapFooter(orderSection(), "退款");
    auto request = std::dynamic_pointer_cast<QivOrderRefundViewController>(ui::testing::topViewController());
    ASSERT_TRUE(request);
    // The form opens with the amount filled in, and the test leaves it as it stands. What is
    // checked in the refund list is therefore the app's own figure.
    EXPECT_EQ(request->refuseview->pricetextField->text(), "2500.00");
    ASSERT_TRUE(ui::testing::typeText(*request->refuseview->textView, "不想要了"));
    request->refuseview->textView->resignFirstResponder();
    keep("voucher_order_refund_form");
    ScreenSteps::tapOn(*request->submitButton);
    ASSERT_TRUE(settledWith([&] {
        return ui::testing::topViewController() == list && !list->tableView()->refreshHeader()->isRefreshing();
    }));
    ScreenSteps::letHudsGo();

    tab(QivBuyerOrderMangeViewController::kRefundTab);
    auto refundSection = [&]() -> int {
        for (std::size_t i = 0; i < list->refunds().size(); ++i) {
            if (list->refunds()[i]->order_sn == (*placed.result)->order_sn) return static_cast<int>(i);
        }
        return -1;
    };
    const int asked = refundSection();
    ASSERT_GE(asked, 0);
    // 250000 fen is the WeChat part of 200000 and the balance part of 50000 together.
    EXPECT_EQ(list->refunds()[asked]->refund_amount, Money::fromFen(250000));
    list->tableView()->scrollRectToVisible(list->tableView()->rectForFooterInSection(asked), false);
    ScreenSteps::settle();
    auto footer = list->refundFooter(asked);
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->refundMoneyLabel->text(), "金额:￥2500.00");
    keep("voucher_order_refund_listed");

    MemberOutcome<std::string> agreed;
    SellerModel::refund_examineWithkey(seller->key, list->refunds()[asked]->refund_id, SellerModel::kAgree,
                                       agreed.start(), agreed.success(), agreed.failure());
    wait(agreed);
    ASSERT_TRUE(agreed.result) << (agreed.error ? agreed.error->domain : "");
    MemberOutcome<MemberModelPtr> after;
    // The member held in buyer was read at login, before the purchase, so the balance is asked for
    // again.
    MemberModel::member_infoWithkey(buyer->key, after.start(), after.success(), after.failure());
    wait(after);
    ASSERT_TRUE(after.result);
    // In fen, 102450 − 50000 + 250000 = 302450. The part paid by WeChat Pay also comes back to the
    // balance.
    EXPECT_EQ((*after.result)->available_predeposit, Money::fromFen(302450)) << "1024.50 − 500.00 + 2500.00";
}

}  // namespace
}  // namespace kovi::testing
