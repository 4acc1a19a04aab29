#include "app/wallet/WalletLook.hpp"

#include <algorithm>

#include "app/foundation/DVUtils.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/QivAccountForm.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/TextField.hpp"

namespace WalletLook {

namespace {

constexpr std::size_t kBalanceLabelLength = 5;  // "可用余额:"
constexpr std::size_t kFenDigits = 2;

bool walletAllDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

gfx::AttributedText balanceLine(Money balance) {
    gfx::AttributedText line("可用余额:￥" + balance.yuanText());
    line.setFont(gfx::Font::boldSystem(17), {0, kBalanceLabelLength});
    line.setColor(gfx::Color::black(), {0, kBalanceLabelLength});
    if (line.length() > kBalanceLabelLength + 1) {
        gfx::TextRange amount{kBalanceLabelLength, line.length() - kBalanceLabelLength};
        line.setFont(gfx::Font::boldSystem(25), amount);
        line.setColor(kAccentColor, amount);
    }
    return line;
}

gfx::AttributedText memberBalanceLine() {
    auto member = DataStore::getCurMember();
    return balanceLine(member ? member->available_predeposit : Money());
}

std::shared_ptr<ui::Label> balanceLabel(const gfx::Rect& frame) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setAttributedText(memberBalanceLine());
    return label;
}

std::shared_ptr<ui::Button> methodButton(const gfx::Rect& frame, const std::string& title, int tag) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTag(tag);
    button->setTitle(title, ui::ControlState::Normal);
    button->setImage(gfx::Image::named("bank_unselected"), ui::ControlState::Normal);
    button->setImage(gfx::Image::named("bank_selected"), ui::ControlState::Selected);
    button->setTitleColor(gfx::Color::darkGray(), ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::black(), ui::ControlState::Selected);
    button->titleLabel()->setFont(gfx::Font::system(15));
    button->setTitleEdgeInsets({0, 6, 0, 0});
    return button;
}

std::shared_ptr<ui::TextField> formField(const gfx::Rect& frame, const std::string& placeholder) {
    auto field = ui::makeView<ui::TextField>(frame);
    field->setPlaceholder(placeholder);
    field->setTextAlignment(gfx::TextAlignment::Center);
    field->setBackgroundColor(gfx::Color::white());
    field->layer()->setBorderWidth(1.5);
    field->layer()->setBorderColor(kFieldBorderColor);
    field->layer()->setCornerRadius(4);
    field->setClipsToBounds(true);
    return field;
}

WithdrawalRows addWithdrawalRows(ui::View& parent, double x, double y, double width,
                                 const std::weak_ptr<ui::TextFieldDelegate>& delegate, double amountGap) {
    auto row = [&](const std::string& title, const std::string& placeholder, double gap = 0) {
        auto label = ui::makeView<ui::Label>({x, y, width, 30});
        label->setText(title);
        label->setTextColor(gfx::Color::black());
        label->setFont(gfx::Font::system(15));
        auto field = formField({x, label->frame().maxY() + gap, width, 33}, placeholder);
        field->setDelegate(delegate);
        field->setReturnKeyType(ui::ReturnKeyType::Done);
        y = field->frame().maxY();
        parent.addSubview(label);
        parent.addSubview(field);
        return std::make_pair(label, field);
    };
    WithdrawalRows rows;
    rows.balanceField = row("提现金额", "提现金额", amountGap).second;
    rows.balanceField->setKeyboardType(ui::KeyboardType::DecimalPad);
    rows.nameTextF = row("姓名", "姓名").second;
    std::tie(rows.bankLabel, rows.banckTextF) = row("支付宝账号", "支付宝账号");
    std::tie(rows.cardLabel, rows.numTextF) = row("银行卡号", "卡号");
    rows.numTextF->setKeyboardType(ui::KeyboardType::NumberPad);
    rows.cardLabel->setHidden(true);
    rows.numTextF->setHidden(true);
    return rows;
}

bool acceptsWithdrawalChange(const ui::TextField& field, const ui::TextField& amount, const ui::TextField& card,
                             base::text::Range range, const std::string& replacement) {
    if (&field == &amount) return acceptsAmountChange(field.text(), range, replacement);
    if (&field == &card) return acceptsDigitsChange(replacement);
    return true;
}

std::shared_ptr<ui::Button> submitButton(const gfx::Rect& frame) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(std::string("确认提现"), ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    button->titleLabel()->setFont(DVUtils::getFontWithPX(20));
    button->setBackgroundColor(kAccentColor);
    button->layer()->setCornerRadius(4);
    button->setClipsToBounds(true);
    return button;
}

bool acceptsAmountChange(const std::string& current, base::text::Range range, const std::string& replacement) {
    if (replacement.empty()) return true;
    const auto point = current.find('.');
    if (replacement == ".") return point == std::string::npos;
    if (!walletAllDigits(replacement)) return false;
    if (point == std::string::npos) return true;
    // Digits typed after the point may not go past the fen.
    const std::size_t pointAt = base::text::length(current.substr(0, point));
    if (range.location <= pointAt) return true;
    const std::size_t decimals = base::text::length(current) - pointAt - 1;
    return decimals - std::min(range.length, decimals) + replacement.size() <= kFenDigits;
}

bool acceptsDigitsChange(const std::string& replacement) { return walletAllDigits(replacement); }

Money typedAmount(const std::string& text) {
    if (text.empty() || text == ".") return Money();
    return Money::fromLeadingYuan(text).value_or(Money());
}

const char* withdrawalProblem(const Withdrawal& withdrawal, const char* noNameText) {
    const auto member = DataStore::getCurMember();
    const Money balance = member ? member->available_predeposit : Money();
    const Money amount = typedAmount(withdrawal.amount);
    const bool noAccount = withdrawal.account.empty();
    // "010" is no amount anybody writes: it is refused, never sent as 10.00.
    const auto& typed = withdrawal.amount;
    const bool leadingZero = typed.size() > 1 && typed[0] == '0' && typed[1] >= '0' && typed[1] <= '9';
    return QivAccountForm::firstProblem({
        {withdrawal.amount.empty(), "请输入提现金额"},
        {amount <= Money(), "提现金额必须大于0"},
        {leadingZero, "请输入正确的提现金额"},
        {withdrawal.name.empty(), noNameText},
        {withdrawal.type == 1 && noAccount, "请输支付宝账号"},
        {withdrawal.type == 3 && noAccount, "请输入微信账号"},
        {withdrawal.type == 2 && noAccount, "请输开户行"},
        {withdrawal.type == 2 && withdrawal.cardNumber.empty(), "请输入银行卡号"},
        {balance < amount, "您的余额不足"},
    });
}

void sendWithdrawal(const Withdrawal& withdrawal, QivStartBlock start, QivTextBlock success, QivFaileBlock failure) {
    const bool card = withdrawal.type == 2;
    MemberModel::pd_cash_addWithKey(DataStore::curMemberKey(), typedAmount(withdrawal.amount),
                                    withdrawal.type == 1 ? withdrawal.account : std::string(),
                                    withdrawal.type == 3 ? withdrawal.account : std::string(), withdrawal.type,
                                    card ? withdrawal.account : std::string(),
                                    card ? withdrawal.cardNumber : std::string(), withdrawal.name, std::move(start),
                                    std::move(success), std::move(failure));
}

}  // namespace WalletLook
