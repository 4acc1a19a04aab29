#pragma once
// The wallet: withdraw the money balance, recharge dorlo through Alipay,
// UnionPay or WeChat Pay, and exchange received dorlo. One tab shows at a
// time; balances are read from the stored member whenever a tab is entered,
// and read again from the server after a payment went through.
//
//   auto wallet = QivWithDrawAndExchargeViewController::makeWallet(1);  // on the recharge tab

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/QivCore/QivOperation.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/PaymentModel.hpp"
#include "app/payments/QivPayment.hpp"
#include "app/wallet/QivDorloView.hpp"
#include "app/wallet/QivWithDrawBottomView.hpp"
#include "app/wallet/QivWithDrawMiddleView.hpp"
#include "app/wallet/QivWithDrawView.hpp"
#include "platform/base/Value.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"

class QivWithDrawAndExchargeViewController : public ui::ViewController,
                                             public ui::AlertViewDelegate {
public:
    static constexpr const char* kStoryboard = "QivBuyAndSellViewController";
    static constexpr const char* kIdentifier = "WithDrawAndExchargeVc";
    // The return scheme the Alipay app comes back by.
    static constexpr const char* kAlipayScheme = "zsyrvojjgq";
    static constexpr int kExchangeAlertTag = 45;
    static constexpr int kExchangeAllAlertTag = 332;

    // The scene as the storyboard makes it, opening on the recharge tab when
    // `selectRecharge` is 1, else on the withdraw tab.
    static std::shared_ptr<QivWithDrawAndExchargeViewController> makeWallet(int selectRecharge = 0);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Scene actions.
    void selectTypeBtnClick(ui::Control& sender);
    void confirmRechargeBtnClick();
    void buttonClickEvent();

    void dispalyViewWithType(int type);
    void updateViewsData();
    void confirmWithDrawBtnClick();
    void dorloTixian();
    // Every byte but letters, digits and "-", "." , "_", "~" as %XX.
    static std::string url_EncodedString(const std::string& text);

    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    // How a recharge's payment ended.
    void payEnded(const QivPayment::Outcome& outcome);

    // The recharge packages and the exchange rows, as the tables show them.
    static std::vector<base::Value> rechargeRows();
    static std::vector<base::Value> exchangeRows();

    int selectRecharge = 0;
    int selectWithDrawType = 1;
    int selectRechargeType = 1;
    int selectRechargeCount = 0;
    int selectExchangeCount = 0;

    std::shared_ptr<ui::Button> backBtn;
    std::shared_ptr<ui::Button> withdrawBtn;
    std::shared_ptr<ui::Button> rechargeBtn;
    std::shared_ptr<ui::Button> exchangeBtn;
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::View> rechargeView;
    std::shared_ptr<ui::Button> confirmRechargeBtn;
    std::shared_ptr<QivWithDrawView> withDrawHeaderView;
    std::shared_ptr<QivWithDrawMiddleView> withDrawMiddleView;
    std::shared_ptr<QivWithDrawBottomView> withDrawBottomView;
    std::shared_ptr<QivDorloView> rechargeDorloView;
    std::shared_ptr<QivWithDrawMiddleView> rechargeMiddleView;
    std::shared_ptr<QivDorloView> exchangeDorloView;

private:
    void loadSubViews();
    void buildScene();
    void showText(const std::string& text, double seconds);
    void exchangeRowChosen(int row);
    void exchangeAllClicked();
    void sendExchange();
    // Sends one exchange under the spinner, one at a time.
    void exchangeBy(const base::Callback<void(QivStartBlock, QivRecordBlock<MemberModel>, QivFaileBlock)>& send);
    void exchanged();
    // The balances of the stored member in every panel; the member read again.
    void showBalances();
    void rereadMember();
    void recharge(const PaymentModel::DorloAddResult& result, const std::string& code);
    void showDorloCount(QivDorloView& table, int count);

    // A request of the wallet's is out: further taps wait for it.
    bool busy_ = false;
};
