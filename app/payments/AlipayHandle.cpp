/*
 * Turns a payment into an order string, has it signed and hands it to the Alipay library, whose
 * answer becomes kSuccess or kFail. Both PayOrderWithPay_sn overloads send the rendered order to
 * the server through signAndPay, while PayOrderWithSn signs it here with the merchant key file.
 * The two ways share orderFor for the common fields, Order::description for the text and
 * loadAlipayWithpayOrder for the last step. Values are rewritten in description, before anything
 * is signed, because a change after signing would break the signature.
 */
#include "app/payments/AlipayHandle.hpp"

#include <fstream>
#include <iterator>
#include <memory>

#include "app/foundation/QivConfig.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/PaymentModel.hpp"
#include "platform/base/Log.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/net/UrlEncoding.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Window.hpp"
#include "services/pay/AlipayService.hpp"
#include "services/pay/MerchantSigner.hpp"
#include "services/pay/RsaSha1.hpp"

namespace {

// Whether `value[i]` starts a control character: C0, DEL, or C1 as UTF-8.
std::size_t alipayControlLength(std::string_view value, std::size_t i) {
    // Answers the number of bytes to skip, 0 for none: C2 85 gives 2, but C2 A0 lies past the C1
    // range and gives 0.
    auto c = static_cast<unsigned char>(value[i]);
    if (c < 0x20 || c == 0x7F) return 1;
    if (c == 0xC2 && i + 1 < value.size()) {
        auto next = static_cast<unsigned char>(value[i + 1]);
        if (next >= 0x80 && next <= 0x9F) return 2;
    }
    return 0;
}

// A quotation mark or "&" would end the value early: they become their
// full-width forms, which read the same to the member; control characters
// have no place in an order and are dropped.
std::string alipaySafeValue(std::string_view value) {
    std::string safe;
    safe.reserve(value.size());
    for (std::size_t i = 0; i < value.size();) {
        if (auto control = alipayControlLength(value, i)) {
            i += control;
            continue;
        }
        // Going byte by byte works for UTF-8, as the bytes of these two marks do not occur inside
        // a longer character. A"B&C comes out as A＂B＆C.
        if (value[i] == '"') {
            safe += "＂";
        } else if (value[i] == '&') {
            safe += "＆";
        } else {
            safe += value[i];
        }
        ++i;
    }
    return safe;
}

// Keys are the app's own: one that could change the order's shape is a fault.
bool alipayUnsafeKey(std::string_view key) {
    for (std::size_t i = 0; i < key.size(); ++i) {
        // Refused and not rewritten, since another key would name another field. "=" counts here,
        // while in a value it stands inside the quotation marks and may stay.
        if (key[i] == '"' || key[i] == '&' || key[i] == '=' || alipayControlLength(key, i)) return true;
    }
    return false;
}

void alipayShowTip(std::string_view message) {
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("提示", std::string(message), {}, "确定");
    alert->show();
}

// Without a name and a description there is nothing to show in Alipay.
bool alipayHasNames(const std::string& productName, const std::string& productDescription) {
    if (!productName.empty() && !productDescription.empty()) return true;
    alipayShowTip(AlipayHandle::kNeedNameText);
    return false;
}

// The API host's origin ("http://host:port"), under which the server hears notices.
std::string alipayApiOrigin() {
    std::string base = QivConfig::shared().apiBase();
    auto scheme = base.find("://");
    // The search starts behind "://", or its own slashes would count as the path; a base with no
    // path is returned whole.
    auto path = base.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return path == std::string::npos ? base : base.substr(0, path);
}

// The order with its signature (already escaped) framed as the library reads it.
std::string alipayFramed(const std::string& order, const std::string& escapedSign) {
    return std::string(order).append("&sign=\"").append(escapedSign).append("\"&sign_type=\"RSA\"");
}

// The text of the key file the setting names; empty without one. A key is a
// few kilobytes: a file much larger is no key.
std::string alipayMerchantKey() {
    constexpr std::streamsize kLargestKeyFile = 64 * 1024;
    const std::string path = QivConfig::shared().value(AlipayHandle::kPrivateKeySetting);
    if (path.empty()) return {};
    std::ifstream file(path, std::ios::binary);
    // One byte more than allowed, so that an oversized file shows: 65536 bytes pass and 65537 do
    // not. A missing file reads nothing and is refused the same way.
    std::string text(static_cast<std::size_t>(kLargestKeyFile) + 1, '\0');
    file.read(text.data(), kLargestKeyFile + 1);
    const std::streamsize read = file.gcount();
    if (read <= 0 || read > kLargestKeyFile) {
        base::logWarning("alipay: the merchant key file cannot be read");
        return {};
    }
    text.resize(static_cast<std::size_t>(read));
    return text;
}

// The caller hears "fail" on a later pass, as it would hear any other answer.
void alipayReportFail(AlipayHandle::BackBlock back) {
    base::RunLoop::main().post([back = std::move(back)] { back(std::string(AlipayHandle::kFail)); });
}

}  // namespace

// Joins the set fields as key="value" pairs with "&", in a fixed order, as in
// out_trade_no="7"&subject="Tea". This text is what gets signed, so the order of the fields and
// the quoting are part of the result.
base::Result<std::string> Order::description() const {
    std::string text;
    auto append = [&text](std::string_view key, const std::string& value, bool withAmpersand) {
        if (withAmpersand) text += '&';
        text.append(key).append("=\"").append(alipaySafeValue(value)).append("\"");
    };
    if (partner) append("partner", *partner, false);
    if (seller) append("seller_id", *seller, true);
    // Without partner and seller the text starts at this field, which then takes no leading "&".
    // It is written even when there is no number.
    append("out_trade_no", tradeNO.value_or(""), tradeNO && !text.empty());
    const std::pair<std::string_view, const std::optional<std::string>*> rest[] = {
        {"subject", &productName},      {"body", &productDescription}, {"total_fee", &amount},
        {"notify_url", &notifyURL},     {"service", &service},         {"payment_type", &paymentType},
        {"_input_charset", &inputCharset}, {"it_b_pay", &itBPay},      {"show_url", &showUrl},
        {"sign_date", &rsaDate},        {"app_id", &appID},            {"pay_sn", &pay_sn},
        {"order_sn", &order_sn},
    };
    for (const auto& [key, field] : rest) {
        // An unset field is left out; one set to an empty string is still written, as key="".
        if (*field) append(key, **field, true);
    }
    for (const auto& [key, value] : extraParams) {
        // One bad key fails the whole order; nothing half built gets out.
        if (alipayUnsafeKey(key)) {
            return base::Error{"订单字段名有误", 0};
        }
        append(key, value, true);
    }
    return text;
}

// Fills what the payments share; partner, seller, pay_sn and order_sn are left to the callers.
Order AlipayHandle::orderFor(const std::string& tradeNO, Money amount, const std::string& productName,
                             const std::string& productDescription) {
    Order order;
    order.tradeNO = tradeNO;
    order.productName = productName;
    order.productDescription = productDescription;
    order.amount = amount.yuanText();
    order.notifyURL = alipayApiOrigin() + std::string(kNotifyPath);
    order.service = "mobile.securitypay.pay";
    order.paymentType = "1";
    order.inputCharset = "utf-8";
    order.itBPay = "30m";
    order.showUrl = std::string(kShowUrl);
    return order;
}

void AlipayHandle::PayOrderWithPay_sn(const std::string& pay_sn, Money amount, const std::string& productName,
                                      const std::string& productDescription, BackBlock back, AnsweredBlock answered) {
    // Missing names end it with a tip and answered(false); back is not called.
    if (!alipayHasNames(productName, productDescription)) {
        answered(false);
        return;
    }
    auto order = orderFor(pay_sn, amount, productName, productDescription);
    order.pay_sn = pay_sn;
    signAndPay(order, true, std::move(back), std::move(answered));
}

void AlipayHandle::PayOrderWithPay_sn(const std::string&, const std::string& order_sn, Money amount,
                                      const std::string& productName, const std::string& productDescription,
                                      BackBlock back, AnsweredBlock answered) {
    if (!alipayHasNames(productName, productDescription)) {
        answered(false);
        return;
    }
    // Here the order number is the trade number too, and pay_sn stays unset.
    auto order = orderFor(order_sn, amount, productName, productDescription);
    order.order_sn = order_sn;
    signAndPay(order, false, std::move(back), std::move(answered));
}

// answered hears whether a signed order came, back how the payment ended. When signing fails both
// hear it, answered first.
void AlipayHandle::signAndPay(const Order& order, bool showWindow, BackBlock back, AnsweredBlock answered) {
    auto rendered = order.description();
    if (!rendered) {
        base::logWarning("alipay: order refused: " + rendered.error().message());
        answered(false);
        alipayReportFail(std::move(back));
        return;
    }
    // Used by two callbacks, the one for the answer and the one for the error, so it copies both
    // blocks and does not move them.
    auto failed = [back, answered](const base::Error& error) {
        base::logWarning("alipay: the server did not sign the order: " + error.message());
        answered(false);
        back(std::string(kFail));
    };
    PaymentModel::CreatePaymentSignatureWithKey(
        DataStore::curMemberKey(), pay::base64EncodeData(rendered.value()), {},
        [back, failed, answered, showWindow](const PaymentModelPtr& signedOrder) {
            // An answer without text or signature counts as a failure, as an error would.
            if (!signedOrder || signedOrder->order_info.empty() || signedOrder->sign.empty()) {
                failed(base::Error{"签名为空", 0});
                return;
            }
            // Signed, not yet paid: this comes before the order goes to Alipay.
            answered(true);
            // A purchase is paid over the app's window, which must be showing.
            if (auto window = showWindow ? ui::Window::keyWindow() : nullptr) window->setHidden(false);
            loadAlipayWithpayOrder(signedOrderString(signedOrder->order_info, signedOrder->sign), kAppScheme, back);
        },
        failed);
}

std::string AlipayHandle::url_EncodedString(std::string_view text) { return net::percentEncode(text); }

std::string AlipayHandle::signedOrderString(const std::string& order_info, const std::string& sign) {
    // Only the signature is escaped; the order must stay as it was signed.
    return alipayFramed(order_info, url_EncodedString(sign));
}

std::string AlipayHandle::resultText(const base::Value& resultDic) {
    // A missing key, a value that is no string or an answer that is no object all read as empty,
    // which ends in kFail below.
    auto text = [&resultDic](const char* key) {
        auto it = resultDic.is_object() ? resultDic.find(key) : resultDic.end();
        return it != resultDic.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // Both the status and the result text are asked; a cancelled payment fails on its status and
    // ends as kFail.
    bool paid = text("resultStatus") == pay::AlipayStatus::kSuccess &&
                text("result").find("success") != std::string::npos;
    return std::string(paid ? kSuccess : kFail);
}

void AlipayHandle::loadAlipayWithpayOrder(const std::string& order, const std::string& scheme, BackBlock back) {
    pay::AlipayService::defaultService().pay(
        order, scheme, [back = std::move(back)](const base::Value& resultDic) { back(resultText(resultDic)); });
}

// A missing setting or key, missing names or too small an amount shows a tip and ends without
// calling back; a failed signing shows no tip and reports kFail through back.
void AlipayHandle::PayOrderWithSn(const std::string& sn, Money amount, const std::string& productName,
                                  const std::string& productDescription, BackBlock back) {
    const QivConfig& config = QivConfig::shared();
    const std::string partner = config.value("alipay_partner");
    const std::string seller = config.value("alipay_seller");
    const std::string key = partner.empty() || seller.empty() ? std::string() : alipayMerchantKey();
    if (key.empty()) {
        alipayShowTip(kNoLocalKeyText);
        return;
    }
    if (!alipayHasNames(productName, productDescription)) return;
    // One fen is the least that passes; zero and negative amounts stop here.
    if (amount < Money::fromFen(1)) {
        alipayShowTip(kTooSmallText);
        return;
    }
    auto order = orderFor(sn, amount, productName, productDescription);
    order.partner = partner;
    order.seller = seller;
    order.pay_sn = sn;
    auto signedOrder = locallySignedOrder(order, key);
    if (!signedOrder) {
        base::logWarning("alipay: the order could not be signed with the merchant key");
        alipayReportFail(std::move(back));
        return;
    }
    loadAlipayWithpayOrder(*signedOrder, kAppScheme, std::move(back));
}

// Empty when the order does not render, the key yields no signer or the signing fails; the caller
// treats the three alike.
std::optional<std::string> AlipayHandle::locallySignedOrder(const Order& order, std::string_view privateKey) {
    auto rendered = order.description();
    auto signer = pay::makeMerchantSigner(privateKey);
    if (!rendered || !signer) return std::nullopt;
    auto sign = signer->signString(rendered.value());
    if (!sign) return std::nullopt;
    return alipayFramed(rendered.value(), *sign);
}
