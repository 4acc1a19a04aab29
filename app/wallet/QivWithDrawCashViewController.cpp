#include "app/wallet/QivWithDrawCashViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/wallet/WalletLook.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"

namespace {

constexpr double kCashMargin = 42;
constexpr double kCashCloseDelay = 1.5;

}  // namespace

void QivWithDrawCashViewController::viewDidLoad() {
    setTitle("提现");
    view()->setBackgroundColor(gfx::Color::white());
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<QivWithDrawCashViewController>(), &QivWithDrawCashViewController::backButtonClicked)));
    initSubView();
}

void QivWithDrawCashViewController::initSubView() {
    const double width = view()->bounds().size.width;
    contentView = ui::makeView<ui::ScrollView>(view()->bounds());
    contentView->setBackgroundColor(WalletLook::kPanelColor);
    contentView->setDelegate(weakSelf<ui::ScrollViewDelegate>());
    view()->addSubview(contentView);
    balanceLable = WalletLook::balanceLabel({0, 50, width, 20});
    contentView->addSubview(balanceLable);

    auto self = weakSelf<QivWithDrawCashViewController>();
    alpayBtn = WalletLook::methodButton({kCashMargin, 109, 110, 40}, "支付宝", kAlipayTag);
    alpayBtn->setSelected(true);
    bankBtn = WalletLook::methodButton({width - kCashMargin - 110, 109, 110, 40}, "银行卡", kBankTag);
    for (const auto& button : {alpayBtn, bankBtn}) {
        button->addAction(base::bind(self, &QivWithDrawCashViewController::selecteBtnClick),
                          ui::ControlEvents::TouchUpInside);
        contentView->addSubview(button);
    }

    const double fieldWidth = width - 2 * kCashMargin;
    auto delegate = weakSelf<ui::TextFieldDelegate>();
    auto rows = WalletLook::addWithdrawalRows(*contentView, kCashMargin, alpayBtn->frame().maxY() + 10, fieldWidth, delegate);
    balanceField = rows.balanceField;
    nameTextF = rows.nameTextF;
    banckTextF = rows.banckTextF;
    numTextF = rows.numTextF;
    bankLabel = rows.bankLabel;
    cardLabel = rows.cardLabel;
    submitBt = WalletLook::submitButton({});
    submitBt->addAction(base::bind(self, &QivWithDrawCashViewController::submitBtClicked),
                        ui::ControlEvents::TouchUpInside);
    contentView->addSubview(submitBt);
    placeSubmit();
}

void QivWithDrawCashViewController::placeSubmit() {
    const auto& above = numTextF->isHidden() ? banckTextF : numTextF;
    submitBt->setFrame({numTextF->frame().maxX() - 96, above->frame().maxY() + 34, 96, 37});
    contentView->setContentSize({view()->bounds().size.width, submitBt->frame().maxY() + 20});
}

void QivWithDrawCashViewController::selecteBtnClick(ui::Control& sender) {
    const bool card = sender.tag() == kBankTag;
    if (!card && sender.tag() != kAlipayTag) return;
    alpayBtn->setSelected(!card);
    bankBtn->setSelected(card);
    cardLabel->setHidden(!card);
    numTextF->setHidden(!card);
    bankLabel->setText(card ? "开户行" : "支付宝账号");
    banckTextF->setPlaceholder(card ? "开户行(如建行北三环支行)" : "支付宝账号");
    placeSubmit();
}

void QivWithDrawCashViewController::closeKeyBoard() { balanceField->resignFirstResponder(); }

void QivWithDrawCashViewController::backButtonClicked() {
    closeKeyBoard();
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QivWithDrawCashViewController::submitBtClicked() {
    closeKeyBoard();
    const WalletLook::Withdrawal withdrawal{balanceField->text(), nameTextF->text(), banckTextF->text(),
                                            numTextF->text(), alpayBtn->isSelected() ? 1 : 2};
    if (const char* problem = WalletLook::withdrawalProblem(withdrawal, "请输入姓名")) {
        HUDHelper::addHUDInView(view(), problem, WalletLook::kInputHudSeconds);
        return;
    }
    if (sending_) return;
    sending_ = true;
    auto self = weakSelf<QivWithDrawCashViewController>();
    WalletLook::sendWithdrawal(
        withdrawal, RequestHUD::spinner(self, "提交中..."),
        // Held until the screen has closed.
        [screen = sharedSelf<QivWithDrawCashViewController>()](const std::string&) {
            RequestHUD::hide(*screen);
            base::RunLoop::main().postAfter(kCashCloseDelay, [screen] { popScreen(*screen); }, screen.get());
        },
        RequestHUD::failureText(
            self, [](QivWithDrawCashViewController& s, const base::Error&) { s.sending_ = false; },
            WalletLook::kInputHudSeconds));
}

bool QivWithDrawCashViewController::textField_shouldChangeCharactersInRange(ui::TextField& field,
                                                                            base::text::Range range,
                                                                            const std::string& replacement) {
    return WalletLook::acceptsWithdrawalChange(field, *balanceField, *numTextF, range, replacement);
}

bool QivWithDrawCashViewController::textFieldShouldReturn(ui::TextField&) {
    closeKeyBoard();
    return true;
}
