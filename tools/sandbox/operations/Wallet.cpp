// The member's wallet: withdrawals of the money balance, dorlo recharges with
// the payment each method needs, exchanges of received dorlo, and the pay
// password set anew with an SMS code. Money is kept as yuan texts on the
// member and computed in whole fen.
//
// Standing in for the payment services' own servers, the sandbox credits a
// recharge's dorlo when the member's payment in the payment app ends in
// success, as the app's stand-ins decide it from the same KOVI_PAYMENT_SCRIPT
// (success by default).

#include <optional>

#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"
#include "tools/sandbox/operations/Reviews.hpp"

namespace sandbox {

namespace {

// What one received dorlo is worth in the balance.
constexpr long long kWalletReceivedDorloFen = 8;
// Digits of a bank card that are kept, and also the fewest a card number may have.
constexpr std::size_t kWalletCardTail = 4;

struct WalletPackage {
    long long yuan;
    long long dorlo;
};
// Whole yuan to dorlo; the larger packages give more for each yuan (5, then 5.2, then 5.6).
constexpr WalletPackage kWalletPackages[] = {{10, 50}, {50, 260}, {100, 560}};

// A fixed trade of received dorlo for available dorlo; each row below gives 60 for every 100.
struct WalletExchange {
    long long received;
    long long available;
};
constexpr WalletExchange kWalletExchanges[] = {{100, 60}, {500, 300}, {1000, 600}, {10000, 6000}};

// A member without the field counts as 0. Counts are stored as decimal text, so changes go through
// number() here and back through walletSetCount.
long long walletMemberCount(const base::Value& member, const char* field) {
    return number(member.value(field, base::Value(0)));
}

void walletSetCount(base::Value& member, const char* field, long long count) { member[field] = std::to_string(count); }

// The three balances, as the exchange operations answer them.
base::Value walletBalances(const base::Value& member) {
    return {{"member_id", text(member.value("member_id", base::Value("")))},
            {"member_rec_dorlo", text(member.value("member_rec_dorlo", base::Value("0")))},
            {"member_ava_dorlo", text(member.value("member_ava_dorlo", base::Value("0")))},
            {"available_predeposit", text(member.value("available_predeposit", base::Value("0.00")))}};
}

std::string walletNick(const base::Value& member) { return text(member.value("member_nick", base::Value(""))); }

void walletAnnounce(Context& c, const std::string& line) {
    if (c.services().announce) c.services().announce(line);
}

// ---- withdrawals ----

Reply walletWithdraw(Context& c) {
    // Every check comes before the first write, so a refused withdrawal leaves the member and the
    // lists as they were.
    const auto& r = c.request();
    auto& m = c.member();
    const auto amount = fenOf(r.param("pdc_amount"));
    const std::string name = r.param("pdc_bank_user");
    const long long type = r.intParam("pdc_type");
    // Read whole, as the app reads it: "010", "1e1" or "0.005" is no amount.
    if (!amount) return Reply::refuse("请输入正确的提现金额");
    // A negative amount would pass the balance check further down and raise the balance when
    // subtracted.
    if (*amount <= 0) return Reply::refuse("提现金额必须大于0");
    if (name.empty()) return Reply::refuse("请输入姓名");
    std::string account;
    // Each type reads its own fields, and account ends up as the one text stored with the request,
    // whichever type was chosen.
    if (type == 1) {
        account = r.param("pdc_zhifubao");
        if (account.empty()) return Reply::refuse("请输支付宝账号");
    } else if (type == 3) {
        account = r.param("pdc_weixin");
        if (account.empty()) return Reply::refuse("请输入微信账号");
    } else if (type == 2) {
        account = r.param("pdc_bank_name");
        if (account.empty()) return Reply::refuse("请输开户行");
        const std::string card = r.param("pdc_bank_no");
        // The length is checked before the tail is cut: size() is unsigned, so for a shorter
        // number the subtraction below would wrap round to a huge position and substr would throw.
        if (card.size() < kWalletCardTail || card.find_first_not_of("0123456789") != std::string::npos) {
            return Reply::refuse("请输入正确的银行卡号");
        }
        // Only the tail of the card number is stored: bank name "Bank" with card 6222000012345678
        // becomes "Bank ****5678".
        account += " ****" + card.substr(card.size() - kWalletCardTail);
    } else {
        return Reply::refuse("提现方式不正确");
    }
    const long long available = storedFen(m, "available_predeposit");
    if (available < *amount) return Reply::refuse("您的余额不足");
    // Held until the review pays it out or gives it back (operations/Reviews.hpp).
    m["available_predeposit"] = yuanText(available - *amount);
    // Moves the money without changing the sum of the two balances: 100.00 available and 0.00
    // frozen, with 30.00 asked, become 70.00 and 30.00. decideWithdrawal later takes the same
    // amount, read from pdc_amount, out of the frozen part.
    m["freeze_predeposit"] = yuanText(storedFen(m, "freeze_predeposit") + *amount);
    const auto id = std::to_string(c.state().nextNumber("pdc_id", 0));
    c.state().list("pd_cash").push_back({{"pdc_id", id},
                                         {"member_id", text(m.value("member_id", base::Value("")))},
                                         {"pdc_amount", yuanText(*amount)},
                                         {"pdc_type", std::to_string(type)},
                                         {"pdc_account", account},
                                         {"pdc_bank_user", name},
                                         {"time", std::to_string(c.state().now())},
                                         {"state", "pending"}});
    // The id ties the waiting entry to the pd_cash record. Without this entry decideDueReviews
    // would never come to the request, and its money would stay frozen.
    awaitReview(c, ReviewKind::Withdrawal, id);
    c.changed();
    walletAnnounce(c, "withdrawal of ¥" + yuanText(*amount) + " asked by " + walletNick(m));
    return Reply::ok("成功");
}

// ---- recharges ----


std::string walletField(const char* key, const std::string& value) { return std::string(key) + "=\"" + value + "\""; }

// The payment service calls the sandbox back at its own address, never at one a request named.
constexpr const char* kWalletNotifyPath = "/mobile/api/payment/alipay/notify_url.php";
// Builds the order text and signs it; gives nothing when there is no key or the signing fails.
std::optional<base::Value> walletAlipayOrder(const Context& c, const std::string& sn,
                                             const WalletPackage& package) {
    // The signature covers this exact text, quotes and field order included, so the same string
    // has to be signed and returned. The package price is in yuan and yuanText takes fen, hence
    // the factor of 100: 10 yuan go in as 1000.
    const std::string info = walletField("out_trade_no", sn) + "&" +
                             walletField("subject", std::to_string(package.dorlo) + " Dorlo") + "&" +
                             walletField("body", "Kovi Dorlo充值") + "&" +
                             walletField("total_fee", yuanText(package.yuan * 100)) + "&" +
                             walletField("notify_url", c.services().origin + kWalletNotifyPath) + "&" +
                             walletField("service", "mobile.securitypay.pay") + "&" + walletField("payment_type", "1") +
                             "&" + walletField("_input_charset", "utf-8") + "&" + walletField("it_b_pay", "30m");
    const auto& key = paymentAlipayKey();
    auto sign = key ? pay::rsaSha1Sign(*key, info) : std::nullopt;
    if (!sign) return std::nullopt;
    return base::Value{{"order_info", info}, {"sign", *sign}};
}

Reply walletRecharge(Context& c) {
    const auto& r = c.request();
    // The limit is kept in fen, so it is divided by 100 to bound an amount in yuan.
    auto& m = c.member();
    // Only a package's own price buys it: "10.99" or "10abc" is no package.
    const auto yuan = integerOf(r.param("member_add_dorlo"), 1, kMaxAmountFen / 100);
    const WalletPackage* package = nullptr;
    for (const auto& p : kWalletPackages) {
        // The pointer stays valid after the loop because the packages live in a constant array at
        // namespace scope.
        if (yuan && p.yuan == *yuan) package = &p;
    }
    if (!package) return Reply::refuse("充值金额不正确");
    const std::string code = r.param("dlr_payment_code");
    const std::string sn = "D" + std::to_string(c.state().nextNumber("dorlo_recharge", 100000));
    // The shape of the answer depends on the method: an object of fields for alipay and wxpay, a
    // bare text of digits for ylpay. service starts as Alipay, so only the other two branches set
    // it.
    base::Value payment;
    pay::PaymentService service = pay::PaymentService::Alipay;
    if (code == "alipay") {
        auto order = walletAlipayOrder(c, sn, *package);
        // Refused before any dorlo is credited or a recharge recorded.
        if (!order) return Reply::refuse("支付宝签名不可用");
        payment = *order;
    } else if (code == "wxpay") {
        service = pay::PaymentService::WeChat;
        payment = {{"appid", "wxkovisandbox"},
                   {"partnerid", "1900000109"},
                   {"prepayid", "wx" + sn},
                   {"noncestr", c.state().randomHex(16)},
                   {"timestamp", std::to_string(c.state().now())},
                   {"sign", c.state().randomHex(16)}};
    } else if (code == "ylpay") {
        service = pay::PaymentService::UnionPay;
        payment = c.state().randomDigits(21);
    } else {
        return Reply::refuse("不支持的支付方式");
    }
    // The outcome is settled in this same request, before the answer with the payment fields goes
    // back.
    const bool paid = paymentSucceeds(service);
    if (paid) walletSetCount(m, "member_ava_dorlo", walletMemberCount(m, "member_ava_dorlo") + package->dorlo);
    // Recorded whether paid or not; an unpaid recharge leaves the member's dorlo unchanged.
    c.state().list("dorlo_recharges").push_back({{"sn", sn},
                                                 {"member_id", text(m.value("member_id", base::Value("")))},
                                                 {"yuan", std::to_string(package->yuan)},
                                                 {"dorlo", std::to_string(package->dorlo)},
                                                 {"payment_code", code},
                                                 {"time", std::to_string(c.state().now())},
                                                 {"state", paid ? "paid" : "unpaid"}});
    c.changed();
    walletAnnounce(c, "recharge " + sn + ": " + std::to_string(package->dorlo) + " dorlo for " + walletNick(m) +
                          " by " + code + (paid ? ", paid" : ", not paid"));
    return Reply::ok(std::move(payment));
}

// ---- exchanges ----

Reply walletExchange(Context& c) {
    auto& m = c.member();
    const long long count = c.request().intParam("member_exchange_dorlo");
    const WalletExchange* row = nullptr;
    for (const auto& e : kWalletExchanges) {
        // Only the exact count of a row is accepted: 500 received dorlo become 300 available ones,
        // while 300 match no row and are refused.
        if (e.received == count) row = &e;
    }
    if (!row) return Reply::refuse("兑换数量不正确");
    const long long received = walletMemberCount(m, "member_rec_dorlo");
    if (received < count) return Reply::refuse("您的Dorlo数不足");
    walletSetCount(m, "member_rec_dorlo", received - count);
    walletSetCount(m, "member_ava_dorlo", walletMemberCount(m, "member_ava_dorlo") + row->available);
    c.changed();
    return Reply::ok(walletBalances(m));
}

// Turns received dorlo into money rather than available dorlo. The count comes from the request
// and may be any part of what the member holds, with no fixed rows.
Reply walletExchangeAll(Context& c) {
    auto& m = c.member();
    const long long count = c.request().intParam("member_rec_dorlo");
    const long long received = walletMemberCount(m, "member_rec_dorlo");
    // Keeps out negative counts too, which would pass the next check, add received dorlo and lower
    // the balance.
    if (count <= 0) return Reply::refuse("您没有需要兑换的Dorlo");
    if (received < count) return Reply::refuse("您的Dorlo数不足");
    walletSetCount(m, "member_rec_dorlo", received - count);
    // Computed in fen: 250 dorlo at 8 fen each add 2000 fen, which is 20 yuan.
    m["available_predeposit"] =
        yuanText(storedFen(m, "available_predeposit") + count * kWalletReceivedDorloFen);
    c.changed();
    return Reply::ok(walletBalances(m));
}

// ---- the pay password ----

// Codes go to the member's own bound account only: the session decides whose pay password changes.
Reply walletSetPayPassword(Context& c) {
    const auto& r = c.request();
    auto& m = c.member();
    const std::string account = boundAccount(m, r.param("username"));
    if (account.empty()) return Reply::refuse("请使用绑定的手机号或邮箱");
    const std::string paypwd = r.param("paypwd");
    if (paypwd.empty()) return Reply::refuse("请输入支付密码");
    if (paypwd != r.param("confirm_paypwd")) return Reply::refuse("两次输入不一致");
    // The code comes last, so an empty or mistyped password is refused before the code is looked
    // at.
    if (!takeResetCode(c, account, r.param("captcha"))) return Reply::refuse("验证码错误");
    // setPassword leaves its result under "password". A separate holder takes it, so that the
    // member's own field of that name isn't written, and the result is then copied to the pay
    // password's field.
    base::Value holder = base::Value::object();
    c.state().setPassword(holder, paypwd);
    m[kPayPasswordField] = holder["password"];
    c.changed();
    return Reply::ok("设置支付密码成功");
}

}  // namespace

// The counterpart of walletSetPayPassword: the stored value is put back under "password", where
// checkPassword looks for it. A member who has set no pay password fails with whatever text is
// given.
bool checkPayPassword(State& state, const base::Value& member, const std::string& paypwd) {
    if (!member.contains(kPayPasswordField)) return false;
    const base::Value holder{{"password", member[kPayPasswordField]}};
    return state.checkPassword(holder, paypwd);
}

// The handlers use c.member() without checking that there is one, so each is registered with
// Access::Member.
void addWalletOperations(Registry& registry) {
    registry.add("member_index", "pd_cash_add", Access::Member, walletWithdraw);
    registry.add("member_dorlo", "dorlo_add", Access::Member, walletRecharge);
    registry.add("member_dorlo", "dorlo_exchange", Access::Member, walletExchange);
    registry.add("member_dorlo", "dorlo_tixian", Access::Member, walletExchangeAll);
    registry.add("member_index", "set_paypwd", Access::Member, walletSetPayPassword);
}

}  // namespace sandbox
