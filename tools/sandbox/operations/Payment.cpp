// Paying a placed order: the methods on offer, the Alipay order signed with
// the sandbox's merchant key, the WeChat Pay order and the UnionPay
// transaction. Each is prepared only for the member's own unpaid pay number
// and for exactly what is left to pay. The sandbox also stands in for the
// payment services' own servers: when the member's payment in the payment app
// ends in success (the app and the sandbox read the same KOVI_PAYMENT_SCRIPT,
// success by default), the pay number and its orders are marked paid.
//
// Settings: KOVI_SANDBOX_ALIPAY_KEY (the PEM file of the private key that
// signs Alipay orders; the sandbox's test key pair by default, whose public
// half is the app's default alipay_public_key), KOVI_SANDBOX_WECHAT_KEY (the
// WeChat merchant key the prepared requests are signed with).

#include <openssl/evp.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "services/pay/PaymentScript.hpp"
#include "services/pay/RsaSha1.hpp"
#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

constexpr const char* kPaymentPaidText = "订单已支付";
constexpr const char* kPaymentUnknownText = "订单不存在";
constexpr const char* kPaymentCancelledText = "订单已取消";
constexpr const char* kPaymentAmountText = "支付金额有误";
constexpr const char* kPaymentOrderText = "订单信息有误";
constexpr const char* kPaymentNoKeyText = "支付宝签名密钥未配置";
constexpr const char* kPaymentPartner = "2088000000000000";
constexpr const char* kPaymentSeller = "pay@kovi.local";
constexpr const char* kPaymentWeChatPartner = "1900000109";

std::string paymentEnv(const char* name, std::string fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : std::move(fallback);
}

// An amount in whole fen, as WeChat Pay and UnionPay requests carry it.
std::optional<long long> paymentFenOfText(std::string_view fen) { return integerOf(fen, 0, kMaxAmountFen); }

// The member's unpaid pay number owing exactly `fen`, or the refusal.
std::variant<PayRecord, Reply> paymentPayable(Context& c, const std::string& paySn, std::optional<long long> fen) {
    auto record = payRecord(c.state(), paySn);
    if (!record || record->memberId != c.memberId()) {
        return Reply::refuse(kPaymentUnknownText);
    }
    if (record->paid) return Reply::refuse(kPaymentPaidText);
    if (!record->payable) return Reply::refuse(kPaymentCancelledText);
    if (!payableFromStock(c.state(), paySn)) return Reply::refuse(kStockSoldOut);
    if (!fen || *fen != record->dueFen || *fen <= 0) return Reply::refuse(kPaymentAmountText);
    return *record;
}

// The payment service's own server telling the marketplace how it ended.
void paymentSettle(Context& c, const PayRecord& record, pay::PaymentService service, const char* code) {
    if (paymentSucceeds(service) && markPaySnPaid(c.state(), record.paySn, code)) c.changed();
}

std::optional<std::string> paymentBase64Decode(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                 reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (length < 0) return std::nullopt;
    std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    out.resize(static_cast<std::size_t>(length) - padding);
    return out;
}

// key="value" pairs joined by "&"; the client never lets a value hold '"' or "&".
std::optional<std::vector<std::pair<std::string, std::string>>> paymentOrderPairs(const std::string& order) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t at = 0;
    while (at <= order.size()) {
        auto end = order.find('&', at);
        std::string_view pair(order.data() + at, (end == std::string::npos ? order.size() : end) - at);
        auto eq = pair.find("=\"");
        if (eq == std::string_view::npos || eq == 0 || pair.size() < eq + 3 || pair.back() != '"') return std::nullopt;
        std::string_view value = pair.substr(eq + 2, pair.size() - eq - 3);
        if (value.find('"') != std::string_view::npos) return std::nullopt;
        pairs.emplace_back(std::string(pair.substr(0, eq)), std::string(value));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return pairs;
}

std::string paymentValue(const std::vector<std::pair<std::string, std::string>>& pairs, std::string_view key) {
    for (const auto& [k, v] : pairs) {
        if (k == key) return v;
    }
    return "";
}

std::string paymentMd5Upper(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    char byte[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, "%02X", digest[i]);
        hex += byte;
    }
    return hex;
}

// A value an Alipay order text can hold: quotation marks and "&" in their
// full-width forms, control characters dropped.
std::string paymentSafeValue(std::string_view value) {
    std::string out;
    for (char ch : value) {
        if (ch == '"') {
            out += "＂";
        } else if (ch == '&') {
            out += "＆";
        } else if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f) {
            out += ch;
        }
    }
    return out;
}

// What the member pays for under a pay number: the goods of its orders.
std::string paymentNames(State& state, const std::string& paySn) {
    std::string names;
    for (const auto& order : state.list("orders")) {
        if (text(order.value("pay_sn", base::Value(""))) != paySn) continue;
        for (const auto& goods : order.value("extend_order_goods", base::Value::array())) {
            const auto name = text(goods.value("goods_name", base::Value("")));
            if (name.empty() || names.find(name) != std::string::npos) continue;
            names += (names.empty() ? "" : "、") + name;
        }
    }
    return names.empty() ? "Kovi订单" + paySn : paymentSafeValue(names);
}

// The client names what it pays (a pay number, or an order under one) and
// the amount it expects; the sandbox writes and signs the order itself from
// its own record: its trade number, amount, names and notify address. Nothing
// else the client put in the order is signed.
Reply paymentCreateSign(Context& c) {
    auto order = paymentBase64Decode(c.request().param("order_info"));
    auto pairs = order ? paymentOrderPairs(*order) : std::nullopt;
    if (!pairs) return Reply::refuse(kPaymentOrderText);
    // An existing order is paid under its order number, a purchase under its pay number.
    std::string tradeNo = paymentValue(*pairs, "out_trade_no");
    std::string paySn = paymentValue(*pairs, "pay_sn");
    const auto orderSn = paymentValue(*pairs, "order_sn").empty() ? tradeNo : paymentValue(*pairs, "order_sn");
    auto* placed = c.state().find("orders", "order_sn", orderSn);
    if (paySn.empty()) paySn = placed ? text(placed->value("pay_sn", base::Value(""))) : tradeNo;
    if (tradeNo != paySn && !(placed && tradeNo == orderSn && text(placed->value("pay_sn", base::Value(""))) == paySn)) {
        tradeNo = paySn;
    }
    auto payable = paymentPayable(c, paySn, fenOf(paymentValue(*pairs, "total_fee")));
    if (auto* refused = std::get_if<Reply>(&payable)) return *refused;
    const auto& record = std::get<PayRecord>(payable);
    const auto& key = paymentAlipayKey();
    if (!key) return Reply::refuse(kPaymentNoKeyText);
    const auto names = paymentNames(c.state(), paySn);
    const std::pair<const char*, std::string> fields[] = {
        {"partner", kPaymentPartner},
        {"seller_id", kPaymentSeller},
        {"out_trade_no", paymentSafeValue(tradeNo)},
        {"subject", names},
        {"body", names},
        {"total_fee", yuanText(record.dueFen)},
        {"notify_url", c.services().origin + "/mobile/api/payment/alipay/notify_url.php"},
        {"service", "mobile.securitypay.pay"},
        {"payment_type", "1"},
        {"_input_charset", "utf-8"},
        {"it_b_pay", "30m"},
    };
    std::string completed;
    for (const auto& [name, value] : fields) {
        completed.append(completed.empty() ? "" : "&").append(name).append("=\"").append(value).append("\"");
    }
    auto sign = pay::rsaSha1Sign(*key, completed);
    if (!sign) return Reply::refuse(kPaymentNoKeyText);
    paymentSettle(c, record, pay::PaymentService::Alipay, "alipay");
    return Reply::ok({{"order_info", completed}, {"sign", *sign}});
}

Reply paymentWeChatOrder(Context& c) {
    auto payable = paymentPayable(c, c.request().param("pay_sn"), paymentFenOfText(c.request().param("api_pay_amount")));
    if (auto* refused = std::get_if<Reply>(&payable)) return *refused;
    const std::string appId = paymentEnv("KOVI_WECHAT_APP_ID", "wxkovisandbox");
    const std::string prepayId = "wx" + c.state().randomHex(14);
    const std::string nonce = c.state().randomHex(16);
    const std::string timestamp = std::to_string(c.state().now());
    const std::string sign = paymentMd5Upper(std::string("appid=")
                                                 .append(appId)
                                                 .append("&noncestr=")
                                                 .append(nonce)
                                                 .append("&package=Sign=WXPay&partnerid=")
                                                 .append(kPaymentWeChatPartner)
                                                 .append("&prepayid=")
                                                 .append(prepayId)
                                                 .append("&timestamp=")
                                                 .append(timestamp)
                                                 .append("&key=")
                                                 .append(paymentEnv("KOVI_SANDBOX_WECHAT_KEY", "kovi-sandbox-wechat")));
    paymentSettle(c, std::get<PayRecord>(payable), pay::PaymentService::WeChat, "wxpay");
    return Reply::ok({{"appid", appId},
                      {"partnerid", kPaymentWeChatPartner},
                      {"prepayid", prepayId},
                      {"noncestr", nonce},
                      {"timestamp", timestamp},
                      {"sign", sign},
                      {"trade_type", "APP"},
                      {"return_code", "SUCCESS"},
                      {"result_code", "SUCCESS"}});
}

Reply paymentUnionPay(Context& c) {
    auto payable = paymentPayable(c, c.request().param("pay_sn"), paymentFenOfText(c.request().param("api_pay_amount")));
    if (auto* refused = std::get_if<Reply>(&payable)) return *refused;
    paymentSettle(c, std::get<PayRecord>(payable), pay::PaymentService::UnionPay, "ylpay");
    return Reply::ok(c.state().randomDigits(21));
}

}  // namespace

// The key that signs Alipay orders, read once; absent when it cannot be read.
const std::optional<pay::RsaKey>& paymentAlipayKey() {
    static const std::optional<pay::RsaKey> key = [] {
        std::ifstream in(paymentEnv("KOVI_SANDBOX_ALIPAY_KEY", KOVI_SANDBOX_ALIPAY_KEY_FILE), std::ios::binary);
        std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return pay::RsaKey::privateKey(pem);
    }();
    return key;
}

// Whether the member's payment in that service's app ends in success, as the
// app's own stand-ins decide it from the same setting.
bool paymentSucceeds(pay::PaymentService service) {
    static const bool configured = [] {
        auto script = paymentEnv("KOVI_PAYMENT_SCRIPT", "");
        if (!script.empty() && !pay::PaymentScript::shared().configure(script)) {
            std::fprintf(stderr, "sandbox: KOVI_PAYMENT_SCRIPT ignored: it does not read as a payment script\n");
        }
        return true;
    }();
    (void)configured;
    return pay::PaymentScript::shared().next(service).outcome == pay::PaymentOutcome::Success;
}

void addPaymentOperations(Registry& registry) {
    registry.add("member_payment", "payment_list", Access::Member,
                 [](Context& c) { return Reply::ok(c.state().list("payment_methods")); });
    registry.add("member_payment", "create_sign", Access::Member, paymentCreateSign);
    registry.add("member_payment", "wxunifiedorder", Access::Member, paymentWeChatOrder);
    registry.add("member_payment", "unionpay", Access::Member, paymentUnionPay);
}

}  // namespace sandbox
