#pragma once
// What the wallet's screens share: their colours, the money balance line, the
// method buttons, and the withdrawal form: its rows, what its fields let in,
// its checks in order and the request it sends.

#include <memory>
#include <string>
#include <utility>

#include "app/QivCore/QivOperation.hpp"
#include "app/foundation/Money.hpp"
#include "platform/base/Text.hpp"
#include "platform/gfx/AttributedText.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextField.hpp"

namespace WalletLook {

inline constexpr gfx::Color kPanelColor = gfx::Color::fromRGB(241, 241, 241);
inline constexpr gfx::Color kAccentColor = gfx::Color::fromRGB(94, 185, 192);
inline constexpr gfx::Color kFieldBorderColor = gfx::Color::fromRGB(183, 183, 184);
inline constexpr gfx::Color kRuleColor = gfx::Color::fromRGB(185, 185, 185);
inline constexpr double kInputHudSeconds = 1.0;
inline constexpr double kFailureHudSeconds = 1.5;
// What one received dorlo is worth in the balance, in fen.
inline constexpr long long kReceivedDorloFen = 8;

// "可用余额:￥12.50": the label part black, the amount large in the accent colour.
gfx::AttributedText balanceLine(Money balance);
// The balance line of the signed-in member, as stored now.
gfx::AttributedText memberBalanceLine();
// A label 20 points high showing the member's balance line, centred.
std::shared_ptr<ui::Label> balanceLabel(const gfx::Rect& frame);
// A method button: the round mark and the title, black and marked when selected.
std::shared_ptr<ui::Button> methodButton(const gfx::Rect& frame, const std::string& title, int tag);
// A bordered, rounded field of the withdrawal form.
std::shared_ptr<ui::TextField> formField(const gfx::Rect& frame, const std::string& placeholder);
// The rows of a withdrawal form: amount, name, account and card number, each
// a 30-point label over its 33-point field; the card row starts hidden.
struct WithdrawalRows {
    std::shared_ptr<ui::TextField> balanceField;
    std::shared_ptr<ui::TextField> nameTextF;
    std::shared_ptr<ui::TextField> banckTextF;
    std::shared_ptr<ui::TextField> numTextF;
    std::shared_ptr<ui::Label> bankLabel;
    std::shared_ptr<ui::Label> cardLabel;
};
// Adds the rows to `parent`, `width` wide from (`x`, `y`); the amount field
// sits `amountGap` points below its label.
WithdrawalRows addWithdrawalRows(ui::View& parent, double x, double y, double width,
                                 const std::weak_ptr<ui::TextFieldDelegate>& delegate, double amountGap = 0);
// The accent "确认提现" button.
std::shared_ptr<ui::Button> submitButton(const gfx::Rect& frame);

// Whether a change of the amount field may go in: digits, or a single "."
// typed while there is none; never a third decimal, since amounts are fen.
bool acceptsAmountChange(const std::string& current, base::text::Range range, const std::string& replacement);
// Whether a change of the card number field may go in: digits only.
bool acceptsDigitsChange(const std::string& replacement);
// What a withdrawal form lets into `field`: the amount and card filters above
// for those two fields, anything in the others.
bool acceptsWithdrawalChange(const ui::TextField& field, const ui::TextField& amount, const ui::TextField& card,
                             base::text::Range range, const std::string& replacement);
// The typed amount in fen; 0 for a lone point or nothing.
Money typedAmount(const std::string& text);

// A withdrawal as its form holds it. Types: 1 Alipay, 2 bank card, 3 WeChat.
struct Withdrawal {
    std::string amount;
    std::string name;
    std::string account;  // the Alipay or WeChat account, or the opening bank
    std::string cardNumber;
    int type = 1;
};
// The message of the first check the withdrawal fails, in order, or null; an
// empty name is reported as `noNameText`. The balance is the stored member's.
const char* withdrawalProblem(const Withdrawal& withdrawal, const char* noNameText);
// Sends the withdrawal, each account under the parameter of its type and the others empty.
void sendWithdrawal(const Withdrawal& withdrawal, QivStartBlock start, QivTextBlock success, QivFaileBlock failure);

}  // namespace WalletLook
