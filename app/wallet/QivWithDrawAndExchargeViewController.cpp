/*
 * Runs the wallet screen, whose three tabs withdraw money, buy dorlo and exchange received dorlo
 * for balance. The panels are all built when the view loads and stay alive; changing tabs only
 * hides and shows them and refreshes counts. Choices made in the child views come back through
 * callbacks into fields, which the confirm actions read later. Withdrawals, exchanges and recharge
 * orders share the flag busy_, so one request runs at a time. After success the member is read
 * again, and the balances on display are redrawn from DataStore.
 */
#include "app/wallet/QivWithDrawAndExchargeViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/wallet/WalletLook.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/net/UrlEncoding.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Storyboard.hpp"
#include "platform/ui/Window.hpp"

namespace {

// The bar is 20 of top space plus the 44 of its buttons; the panels below start at this height.
constexpr double kWalletTopBar = 64;
constexpr double kWalletRowHeight = 50;
constexpr double kWalletWithdrawSuccessDelay = 1.5;
// Indexed by the tapped row, so order and length must match rechargeRows(): row 1 shows ¥50 and
// has to give 50. The row callback checks against a literal 3, which must follow any change in
// length.
constexpr int kWalletRechargePrices[] = {10, 50, 100};
// Parallel to exchangeRows() in the same way: row 2 shows 1000 and gives 1000. exchangeRowChosen()
// holds the matching bound of 4.
constexpr int kWalletExchangeCounts[] = {100, 500, 1000, 10000};

base::Value walletRow(const char* dorloCount, const char* money) {
    return {{"dorloCount", dorloCount}, {"money", money}};
}

// The method code of a recharge type: 1 Alipay, 2 UnionPay, 3 WeChat Pay.
std::string walletPaymentCode(int type) {
    // A type other than 2 or 3 falls through to Alipay, so the result is never empty.
    if (type == 2) return std::string(QivPayment::kUnionPay);
    if (type == 3) return std::string(QivPayment::kWeChatPay);
    return std::string(QivPayment::kAlipay);
}

}  // namespace

std::shared_ptr<QivWithDrawAndExchargeViewController> QivWithDrawAndExchargeViewController::makeWallet(
    int selectRecharge) {
    auto wallet = std::dynamic_pointer_cast<QivWithDrawAndExchargeViewController>(
        ui::Storyboard::named(kStoryboard).instantiate(kIdentifier));
    // Without a scene of the right class the controller is made in code. Both ways lead to the
    // same screen, because buildScene() creates the views itself.
    if (!wallet) {
        wallet = std::make_shared<QivWithDrawAndExchargeViewController>();
        wallet->init();
    }
    // Stored before the wallet is shown, since viewWillAppear() reads it to pick the first tab.
    wallet->selectRecharge = selectRecharge;
    wallet->setHidesBottomBarWhenPushed(true);
    return wallet;
}

// These are display texts only. The amount sent comes from kWalletRechargePrices, so a price has
// to be changed in both places.
std::vector<base::Value> QivWithDrawAndExchargeViewController::rechargeRows() {
    return {walletRow("50", "¥10"), walletRow("260", "¥50"), walletRow("560", "¥100")};
}

// Each second number is 60 percent of the first, for example 500 to 300. Only the first number is
// matched by kWalletExchangeCounts and sent; the second is just shown.
std::vector<base::Value> QivWithDrawAndExchargeViewController::exchangeRows() {
    return {walletRow("100", "60"), walletRow("500", "300"), walletRow("1000", "600"), walletRow("10000", "6000")};
}

void QivWithDrawAndExchargeViewController::viewDidLoad() {
    view()->setBackgroundColor(WalletLook::kPanelColor);
    // Must come before loadSubViews(), which adds its views to the panels made here and gives the
    // confirm button its frame.
    buildScene();
    // Type 1 agrees with the setSelectType(1) given to the withdraw form in loadSubViews(); the
    // two have to start alike.
    selectWithDrawType = 1;
    selectRechargeType = 1;
    loadSubViews();
}

// What the storyboard scene holds: the top bar with the back button and the
// three tabs, the withdraw panel, the recharge panel and its confirm button.
void QivWithDrawAndExchargeViewController::buildScene() {
    const double width = view()->bounds().size.width;
    const double height = view()->bounds().size.height;
    // Weak, because this controller owns the buttons and their actions would otherwise keep it
    // alive.
    auto self = weakSelf<QivWithDrawAndExchargeViewController>();
    auto bar = ui::makeView<ui::View>({0, 0, width, kWalletTopBar});
    bar->setBackgroundColor(gfx::Color::white());
    view()->addSubview(bar);
    backBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    backBtn->setFrame({0, 20, 44, 44});
    backBtn->setImage(gfx::Image::named("back.png"), ui::ControlState::Normal);
    backBtn->addAction(base::bind(self, &QivWithDrawAndExchargeViewController::buttonClickEvent),
                       ui::ControlEvents::TouchUpInside);
    bar->addSubview(backBtn);
    // Makes one tab button. The title is more than a label: selectTypeBtnClick() tells the tabs
    // apart by it, so a changed text must be changed there too.
    auto tab = [&](double x, const char* title) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({x, 20, 60, 44});
        button->setTitle(std::string(title), ui::ControlState::Normal);
        button->setTitleColor(gfx::Color::darkGray(), ui::ControlState::Normal);
        button->setTitleColor(WalletLook::kAccentColor, ui::ControlState::Selected);
        button->titleLabel()->setFont(gfx::Font::system(17));
        button->addAction(base::bind(self, &QivWithDrawAndExchargeViewController::selectTypeBtnClick),
                          ui::ControlEvents::TouchUpInside);
        bar->addSubview(button);
        return button;
    };
    // Three tabs of 60 are centred as a group of 180. At width 375 they start at 97.5, 157.5 and
    // 217.5.
    withdrawBtn = tab(width / 2 - 90, "提现");
    rechargeBtn = tab(width / 2 - 30, "充值");
    exchangeBtn = tab(width / 2 + 30, "兑换");
    auto rule = ui::makeView<ui::View>({0, kWalletTopBar - 0.5, width, 0.5});
    rule->setBackgroundColor(WalletLook::kRuleColor);
    bar->addSubview(rule);

    // This panel and rechargeView cover the same area, so only one of them may be visible at a
    // time.
    scrollView = ui::makeView<ui::ScrollView>({0, kWalletTopBar, width, height - kWalletTopBar});
    scrollView->setBackgroundColor(WalletLook::kPanelColor);
    view()->addSubview(scrollView);
    rechargeView = ui::makeView<ui::View>({0, kWalletTopBar, width, height - kWalletTopBar});
    view()->addSubview(rechargeView);
    // The button stays without frame and parent for now, as its place depends on the views that
    // loadSubViews() stacks above it.
    confirmRechargeBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    confirmRechargeBtn->setTitle(std::string("确认充值"), ui::ControlState::Normal);
    confirmRechargeBtn->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    confirmRechargeBtn->setBackgroundColor(WalletLook::kAccentColor);
    confirmRechargeBtn->addAction(base::bind(self, &QivWithDrawAndExchargeViewController::confirmRechargeBtnClick),
                                  ui::ControlEvents::TouchUpInside);
}

void QivWithDrawAndExchargeViewController::loadSubViews() {
    const double width = ui::Screen::mainScreen().bounds().size.width;
    auto self = weakSelf<QivWithDrawAndExchargeViewController>();
    auto member = DataStore::getCurMember();
    const int available = member ? member->member_ava_dorlo : 0;
    const int received = member ? member->member_rec_dorlo : 0;

    // Recharge tab.
    auto packages = rechargeRows();
    // Three rows of 50 and the header of 50 make 200. The size is read here because the rows are
    // moved away in the bind below.
    rechargeDorloView = ui::makeView<QivDorloView>({0, 0, width, kWalletRowHeight * packages.size() + 50});
    showDorloCount(*rechargeDorloView, available);
    rechargeDorloView->bindDataWithArr(std::move(packages), QivDorloView::kRechargeMode,
                                       base::bind(self, [](QivWithDrawAndExchargeViewController& s, int row) {
                                           // An index outside the price list leaves the earlier
                                           // choice standing.
                                           if (row >= 0 && row < 3) s.selectRechargeCount = kWalletRechargePrices[row];
                                       }));
    rechargeView->addSubview(rechargeDorloView);
    rechargeView->setHidden(true);
    rechargeView->setBackgroundColor(WalletLook::kPanelColor);
    // Starts one point above the end of the table, so the two overlap: the table ends at 200, this
    // view spans 199 to 339, and the confirm button begins at 359.
    rechargeMiddleView = ui::makeView<QivWithDrawMiddleView>({0, rechargeDorloView->frame().maxY() - 1, width, 140});
    rechargeMiddleView->bindSelectPayTypeWithBlock(
        base::bind(self, [](QivWithDrawAndExchargeViewController& s, int type) { s.selectRechargeType = type; }));
    rechargeView->addSubview(rechargeMiddleView);
    confirmRechargeBtn->setFrame({20, rechargeMiddleView->frame().maxY() + 20, width - 40, 40});
    confirmRechargeBtn->layer()->setCornerRadius(5);
    confirmRechargeBtn->setClipsToBounds(true);
    rechargeView->addSubview(confirmRechargeBtn);

    // Exchange tab.
    auto rows = exchangeRows();
    // Added to the main view and not to a panel, so its top has to clear the bar by itself. The
    // height is 4 * 50 + 49 = 249.
    exchangeDorloView = ui::makeView<QivDorloView>({0, kWalletTopBar, width, kWalletRowHeight * rows.size() + 49});
    showDorloCount(*exchangeDorloView, received);
    exchangeDorloView->setHidden(true);
    exchangeDorloView->bindDataWithArr(std::move(rows), QivDorloView::kExchangeMode,
                                       base::bind(self, &QivWithDrawAndExchargeViewController::exchangeRowChosen));
    view()->addSubview(exchangeDorloView);

    // Withdraw tab.
    withDrawHeaderView = QivWithDrawView::loadFromNib(width);
    // Shows the received count, since that is what the exchange button in this header converts.
    withDrawHeaderView->showReceivedDorlo(received);
    withDrawHeaderView->bindClickHuanBtnWithBlock(
        base::bind(self, &QivWithDrawAndExchargeViewController::exchangeAllClicked));
    scrollView->addSubview(withDrawHeaderView);
    // The tops in this tab are fixed numbers that build on each other: 130 + 140 = 270 for the
    // form, and 270 + 380 = 650 for the scrollable height. A changed height means moving whatever
    // lies below it.
    withDrawMiddleView = ui::makeView<QivWithDrawMiddleView>({0, 130, width, 140});
    withDrawMiddleView->bindSelectPayTypeWithBlock(base::bind(self, [](QivWithDrawAndExchargeViewController& s, int type) {
        s.selectWithDrawType = type;
        // The form is told as well as the field: the field decides what is sent, the form what the
        // member sees.
        s.withDrawBottomView->setSelectType(type);
    }));
    withDrawBottomView = ui::makeView<QivWithDrawBottomView>({0, 270, width, 380});
    withDrawBottomView->setSelectType(1);
    withDrawBottomView->bindConfirmWithDrawWithBlock(
        base::bind(self, &QivWithDrawAndExchargeViewController::confirmWithDrawBtnClick));
    scrollView->addSubview(withDrawMiddleView);
    scrollView->addSubview(withDrawBottomView);
    scrollView->setContentSize({width, withDrawBottomView->frame().maxY()});
}

void QivWithDrawAndExchargeViewController::viewWillAppear(bool) {
    // The scene carries its own top bar.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
    if (selectRecharge == 1) {
        // Goes through the tap handler so that counts, visible panel and tab mark change together.
        // This happens at each appearance while selectRecharge is 1.
        selectTypeBtnClick(*rechargeBtn);
    } else if (!rechargeBtn->isSelected() && !exchangeBtn->isSelected()) {
        // Back from the UnionPay screen the member may be on another tab.
        withdrawBtn->setSelected(true);
    }
}

void QivWithDrawAndExchargeViewController::viewDidAppear(bool) {
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
}

void QivWithDrawAndExchargeViewController::viewWillDisappear(bool) {
    // The screens below keep the bar this one hid.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void QivWithDrawAndExchargeViewController::buttonClickEvent() {
    // Shared by the back button, the delayed close after a withdrawal and the end of a payment.
    // Outside a navigation controller it does nothing.
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QivWithDrawAndExchargeViewController::selectTypeBtnClick(ui::Control& sender) {
    auto* button = dynamic_cast<ui::Button*>(&sender);
    if (!button) return;
    const auto title = button->titleForState(ui::ControlState::Normal).value_or("");
    auto member = DataStore::getCurMember();
    if (title == "提现") {
        dispalyViewWithType(1);
    } else if (title == "充值") {
        // The count is written before the panel is shown. This tab shows the available dorlo, the
        // exchange tab the received ones; they are separate numbers of the same member.
        showDorloCount(*rechargeDorloView, member ? member->member_ava_dorlo : 0);
        dispalyViewWithType(2);
        updateViewsData();
    } else if (title == "兑换") {
        showDorloCount(*exchangeDorloView, member ? member->member_rec_dorlo : 0);
        dispalyViewWithType(3);
    } else {
        return;
    }
    // Compares by identity, so exactly the tapped tab is marked. An unknown title has returned
    // above and leaves the marks untouched.
    for (const auto& tab : {withdrawBtn, rechargeBtn, exchangeBtn}) tab->setSelected(tab.get() == button);
}

void QivWithDrawAndExchargeViewController::dispalyViewWithType(int type) {
    // Without this check a number outside 1 to 3 would hide all three panels.
    if (type < 1 || type > 3) return;
    scrollView->setHidden(type != 1);
    rechargeView->setHidden(type != 2);
    exchangeDorloView->setHidden(type != 3);
}

// Refreshes the withdraw header and the balance in both payment views, whichever tab is visible.
// The counts above the two tables are not touched here; showBalances() does both.
void QivWithDrawAndExchargeViewController::updateViewsData() {
    auto member = DataStore::getCurMember();
    withDrawHeaderView->showReceivedDorlo(member ? member->member_rec_dorlo : 0);
    withDrawMiddleView->showBalance();
    rechargeMiddleView->showBalance();
}

// The caller picks which of the member's two counts belongs to the table.
void QivWithDrawAndExchargeViewController::showDorloCount(QivDorloView& table, int count) {
    table.dorloLabel->setText(std::to_string(count) + " Dorlo");
}

void QivWithDrawAndExchargeViewController::showText(const std::string& text, double seconds) {
    HUDHelper::addHUDInView(view(), text, seconds);
}

// ---- withdrawing ----

void QivWithDrawAndExchargeViewController::confirmWithDrawBtnClick() {
    if (busy_) return;
    auto self = weakSelf<QivWithDrawAndExchargeViewController>();
    auto withdrawal = withDrawBottomView->withdrawal();
    // The form supplies the typed values, but the type comes from the field that the payment
    // choice last set.
    withdrawal.type = selectWithDrawType;
    // Set before sending, so that even a callback arriving at once finds the flag set and clears
    // it for good. Both outcomes clear it; after a failure the fields keep their text for another
    // try.
    busy_ = true;
    WalletLook::sendWithdrawal(
        withdrawal, RequestHUD::spinner(self, "提交中..."),
        RequestHUD::hidingSpinner(self,
                                  [](QivWithDrawAndExchargeViewController& s, const std::string&) {
                                      s.busy_ = false;
                                      // The screen stays open for 1.5 seconds with busy_ already
                                      // cleared, so the sent values shouldn't remain ready for a
                                      // second tap.
                                      s.withDrawBottomView->clearFields();
                                      s.showText("提现成功", WalletLook::kInputHudSeconds);
                                      s.rereadMember();
                                      // The wallet closes once the member has read the text.
                                      base::RunLoop::main().postAfter(
                                          kWalletWithdrawSuccessDelay,
                                          [screen = s.weakSelf<QivWithDrawAndExchargeViewController>()] {
                                              // Holds the screen weakly during the delay: if it is
                                              // gone by then, nothing is popped.
                                              if (auto shown = screen.lock()) shown->buttonClickEvent();
                                          },
                                          s.weakSelf<QivWithDrawAndExchargeViewController>());
                                  }),
        RequestHUD::failureText(
            self, [](QivWithDrawAndExchargeViewController& s, const base::Error&) { s.busy_ = false; },
            WalletLook::kInputHudSeconds));
}

// ---- exchanging ----

void QivWithDrawAndExchargeViewController::exchangeRowChosen(int row) {
    // The choice is kept in a field because the alert is answered later and its callback carries
    // no row.
    if (row >= 0 && row < 4) selectExchangeCount = kWalletExchangeCounts[row];
    auto member = DataStore::getCurMember();
    // Having exactly the chosen count is enough: 500 passes for row 1, 499 is refused. A missing
    // member counts as 0.
    if ((member ? member->member_rec_dorlo : 0) < selectExchangeCount) {
        showText("您的Dorlo数不足", WalletLook::kFailureHudSeconds);
        return;
    }
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("提示", "您将兑换进行Dorlo兑换", weakSelf<ui::AlertViewDelegate>(), std::string("否"), {"是"});
    // Both alerts report to the same delegate method, and the tag is what tells it which exchange
    // was confirmed.
    alert->setTag(kExchangeAlertTag);
    alert->show();
}

void QivWithDrawAndExchargeViewController::exchangeAllClicked() {
    auto member = DataStore::getCurMember();
    if (!member || member->member_rec_dorlo <= 0) {
        showText("您没有需要兑换的Dorlo", WalletLook::kFailureHudSeconds);
        return;
    }
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("提示", "您确定要将收到的Dorlo换成余额？", weakSelf<ui::AlertViewDelegate>(),
                         std::string("取消"), {"换"});
    alert->setTag(kExchangeAllAlertTag);
    alert->show();
}

void QivWithDrawAndExchargeViewController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    // Index 1 is the confirming button, listed first after the cancel button at 0. Any other
    // answer ends here with nothing sent.
    if (buttonIndex != 1) return;
    if (alert.tag() == kExchangeAlertTag) {
        sendExchange();
    } else if (alert.tag() == kExchangeAllAlertTag) {
        dorloTixian();
    }
}

void QivWithDrawAndExchargeViewController::sendExchange() {
    // The count is copied when the answer arrives, so a later row choice can't alter this request.
    exchangeBy([count = selectExchangeCount](QivStartBlock start, QivRecordBlock<MemberModel> done,
                                             QivFaileBlock failed) {
        MemberModel::dorlo_exchangeWithKey(DataStore::curMemberKey(), count, std::move(start), std::move(done),
                                           std::move(failed));
    });
}

void QivWithDrawAndExchargeViewController::dorloTixian() {
    // The member is read afresh instead of keeping what exchangeAllClicked() saw, since the count
    // may have changed while the alert was open. The whole current count is sent.
    auto member = DataStore::getCurMember();
    if (!member) return;
    exchangeBy([key = member->key, count = member->member_rec_dorlo](QivStartBlock start,
                                                                     QivRecordBlock<MemberModel> done,
                                                                     QivFaileBlock failed) {
        MemberModel::dorlo_tixianWithKey(key, count, std::move(start), std::move(done), std::move(failed));
    });
}

// Common frame of both exchanges: it supplies the start, success and failure callbacks, and the
// given function only chooses the operation and its count.
void QivWithDrawAndExchargeViewController::exchangeBy(
    const base::Callback<void(QivStartBlock, QivRecordBlock<MemberModel>, QivFaileBlock)>& send) {
    // The tap handlers don't look at busy_, so an alert can be confirmed while another request
    // runs; that answer is dropped here without a text.
    if (busy_) return;
    busy_ = true;
    auto self = weakSelf<QivWithDrawAndExchargeViewController>();
    send(RequestHUD::spinner(self, "正在兑换..."),
         RequestHUD::hidingSpinner(self,
                                   [](QivWithDrawAndExchargeViewController& s, const MemberModelPtr&) {
                                       s.busy_ = false;
                                       s.exchanged();
                                   }),
         RequestHUD::failureText(
             self, [](QivWithDrawAndExchargeViewController& s, const base::Error&) { s.busy_ = false; },
             WalletLook::kFailureHudSeconds));
}

// The operation stored the new balances it was told before it called back;
// the member is read again for the rest.
void QivWithDrawAndExchargeViewController::exchanged() {
    // Draws the stored numbers at once, so the member needn't wait for the second request to see
    // the exchange.
    showBalances();
    rereadMember();
}

// Redraws both tables' counts and the other balances, hidden panels included, so a later tab
// change doesn't uncover old numbers.
void QivWithDrawAndExchargeViewController::showBalances() {
    auto member = DataStore::getCurMember();
    showDorloCount(*exchangeDorloView, member ? member->member_rec_dorlo : 0);
    showDorloCount(*rechargeDorloView, member ? member->member_ava_dorlo : 0);
    updateViewsData();
}

// Runs without spinner or error text, as the action that led here has already been reported. If
// the read fails, the numbers on display stay as they are.
void QivWithDrawAndExchargeViewController::rereadMember() {
    // member_info stores the member it reads: every balance shown anywhere follows.
    MemberModel::member_infoWithkey(
        DataStore::curMemberKey(), {},
        base::bind(weakSelf<QivWithDrawAndExchargeViewController>(),
                   [](QivWithDrawAndExchargeViewController& s, const MemberModelPtr&) { s.showBalances(); }),
        {});
}

// ---- recharging ----

void QivWithDrawAndExchargeViewController::confirmRechargeBtnClick() {
    // busy_ covers only the order request and is cleared before the payment starts, so the
    // payment's own preparing state is asked as well.
    if (busy_ || QivPayment::isPreparing()) return;
    // Zero means that no package was chosen. Exchanges keep their choice in another field, so they
    // don't count here.
    if (selectRechargeCount == 0) {
        showText("请选择充值金额", WalletLook::kFailureHudSeconds);
        return;
    }
    // Fixed at the tap and passed along to recharge(), so order and payment use the same method
    // even if the member picks another one meanwhile.
    const std::string code = walletPaymentCode(selectRechargeType);
    auto self = weakSelf<QivWithDrawAndExchargeViewController>();
    busy_ = true;
    // The first of two steps: the order is created with the price, for example 50 for the 260
    // dorlo row, and its result is then handed to the payment.
    PaymentModel::dorlo_addWithkey(
        DataStore::curMemberKey(), selectRechargeCount, code, RequestHUD::spinner(self, "提交中..."),
        RequestHUD::hidingSpinner(self,
                                  [code](QivWithDrawAndExchargeViewController& s,
                                         const PaymentModel::DorloAddResult& result) {
                                      s.busy_ = false;
                                      s.recharge(result, code);
                                  }),
        RequestHUD::failureText(
            self, [](QivWithDrawAndExchargeViewController& s, const base::Error&) { s.busy_ = false; },
            WalletLook::kFailureHudSeconds));
}

void QivWithDrawAndExchargeViewController::recharge(const PaymentModel::DorloAddResult& result,
                                                    const std::string& code) {
    // Held until the payment ended: the wallet closes itself then.
    QivPayment::payPrepared(code, result, sharedSelf<ui::ViewController>(),
                            [screen = sharedSelf<QivWithDrawAndExchargeViewController>()](
                                const QivPayment::Outcome& outcome) { screen->payEnded(outcome); });
}

std::string QivWithDrawAndExchargeViewController::url_EncodedString(const std::string& text) {
    return net::percentEncode(text);
}

// Reached for every outcome, and each shows its own text if the view still has a window. Only a
// paid one leads to a new read of the member.
void QivWithDrawAndExchargeViewController::payEnded(const QivPayment::Outcome& outcome) {
    // The text goes on the window: the wallet closes at once.
    if (auto window = view()->window()) {
        HUDHelper::addHUDInView(std::static_pointer_cast<ui::View>(window), outcome.text,
                                WalletLook::kFailureHudSeconds);
    }
    // The server credited the dorlo: every balance shown anywhere is read again.
    if (outcome.isPaid()) rereadMember();
    // The wallet closes whether or not the payment went through; a member who wants to try again
    // has to open it anew.
    buttonClickEvent();
}
