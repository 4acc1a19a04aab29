#include "app/wallet/QivWithDrawBottomView.hpp"

#include "app/foundation/HUDHelper.hpp"
#include "app/wallet/WalletLook.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Window.hpp"

namespace {

constexpr double kBottomMargin = 42;
// The amount's label at the top, its field 10 points below the label.
constexpr double kAmountLabelTop = 10;
constexpr double kAmountFieldGap = 10;

}  // namespace

void QivWithDrawBottomView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    createSubViews();
}

void QivWithDrawBottomView::createSubViews() {
    setBackgroundColor(WalletLook::kPanelColor);
    const double width = frame().size.width - 2 * kBottomMargin;
    auto delegate = weakSelf<ui::TextFieldDelegate>();
    auto rows = WalletLook::addWithdrawalRows(*this, kBottomMargin, kAmountLabelTop, width, delegate, kAmountFieldGap);
    balanceField = rows.balanceField;
    nameTextF = rows.nameTextF;
    banckTextF = rows.banckTextF;
    numTextF = rows.numTextF;
    bankLabel = rows.bankLabel;
    cardLabel = rows.cardLabel;
    submitBt = WalletLook::submitButton({numTextF->frame().maxX() - 96, numTextF->frame().maxY() + 34, 96, 37});
    submitBt->addAction(base::bind(sharedSelf<QivWithDrawBottomView>(),
                                   &QivWithDrawBottomView::submitBtClicked),
                        ui::ControlEvents::TouchUpInside);
    addSubview(submitBt);
}

void QivWithDrawBottomView::setSelectType(int type) {
    selectType_ = type;
    const bool card = type == 2;
    if (type == 2) {
        bankLabel->setText("开户行");
        banckTextF->setPlaceholder("开户行(如建行北三环支行)");
    } else if (type == 3) {
        bankLabel->setText("微信账号");
        banckTextF->setPlaceholder("微信账号");
    } else {
        bankLabel->setText("支付宝账号");
        banckTextF->setPlaceholder("支付宝账号");
    }
    cardLabel->setHidden(!card);
    numTextF->setHidden(!card);
    const double top = (card ? numTextF : banckTextF)->frame().maxY() + 34;
    submitBt->setFrame({numTextF->frame().maxX() - 96, top, 96, 37});
}

const char* QivWithDrawBottomView::firstProblem() const {
    return WalletLook::withdrawalProblem(withdrawal(), "请输入姓名或昵称");
}

WalletLook::Withdrawal QivWithDrawBottomView::withdrawal() const {
    return {balanceField->text(), nameTextF->text(), banckTextF->text(), numTextF->text(), selectType_};
}

void QivWithDrawBottomView::submitBtClicked() {
    closeKeyBoard();
    if (const char* problem = firstProblem()) {
        if (auto window = ui::Application::sharedApplication().keyWindow()) {
            HUDHelper::addHUDInView(std::static_pointer_cast<ui::View>(window), problem, WalletLook::kInputHudSeconds);
        }
        return;
    }
    if (confirmBlock) confirmBlock();
}

void QivWithDrawBottomView::closeKeyBoard() {
    for (const auto& field : {balanceField, nameTextF, banckTextF, numTextF}) field->resignFirstResponder();
}

void QivWithDrawBottomView::clearFields() {
    for (const auto& field : {balanceField, nameTextF, banckTextF, numTextF}) field->setText("");
}

bool QivWithDrawBottomView::textField_shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                                    const std::string& replacement) {
    return WalletLook::acceptsWithdrawalChange(field, *balanceField, *numTextF, range, replacement);
}

bool QivWithDrawBottomView::textFieldShouldReturn(ui::TextField&) {
    closeKeyBoard();
    return true;
}
