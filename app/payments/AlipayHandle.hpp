#pragma once
// Pays one order through Alipay. The order is rendered as Alipay's order
// string, signed by the marketplace server (create_sign: no key, partner or
// seller secret ships in the app) and handed with the return scheme to the
// Alipay client library, whose answer reaches the caller as "success" or "fail".
// A merchant who keeps the key on the device instead names its file in the
// setting alipay_private_key and pays through PayOrderWithSn.
//
//   AlipayHandle::PayOrderWithPay_sn(order->pay_sn, order->api_pay_amount, name, name,
//                                    base::bind(self, [](Screen& s, const std::string& result) { ... }));

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/foundation/Money.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/base/Error.hpp"
#include "platform/base/Value.hpp"

// The order record. A field is unset or holds a text (an empty text counts as set).
class Order {
public:
    std::optional<std::string> partner;
    std::optional<std::string> seller;
    std::optional<std::string> tradeNO;
    std::optional<std::string> productName;
    std::optional<std::string> productDescription;
    std::optional<std::string> amount;
    std::optional<std::string> notifyURL;
    std::optional<std::string> service;
    std::optional<std::string> paymentType;
    std::optional<std::string> inputCharset;
    std::optional<std::string> itBPay;
    std::optional<std::string> showUrl;
    std::optional<std::string> rsaDate;
    std::optional<std::string> appID;
    std::optional<std::string> pay_sn;
    std::optional<std::string> order_sn;
    // Further pairs, written last in this order.
    std::vector<std::pair<std::string, std::string>> extraParams;

    // key="value" pairs joined by "&". Values go between quotation marks
    // unescaped, so a '"' or '&' in a value is written in its full-width form
    // and control characters are dropped; a further key that could change the
    // order's shape refuses the order.
    base::Result<std::string> description() const;
};

class AlipayHandle {
public:
    using BackBlock = base::Callback<void(const std::string& result)>;
    // Whether the signed order reached the Alipay library (false: it never will).
    using AnsweredBlock = base::Callback<void(bool handedOver)>;

    static constexpr std::string_view kSuccess = "success";
    static constexpr std::string_view kFail = "fail";
    // The scheme under which the Alipay app hands control back.
    static constexpr const char* kAppScheme = "zsyrvojjgq";
    static constexpr std::string_view kNeedNameText = "商品名字和描述必须有";
    static constexpr std::string_view kNoLocalKeyText = "缺少partner或者seller或者私钥。";
    static constexpr std::string_view kTooSmallText = "订单金额必须大于0.01";
    // The setting naming the merchant's private key file (PEM, or the one-line
    // Base64 the payment console hands out); unset, nothing is signed here.
    static constexpr std::string_view kPrivateKeySetting = "alipay_private_key";
    // Where the server hears Alipay's notices, below the API host.
    static constexpr std::string_view kNotifyPath = "/mobile/api/payment/alipay/notify_url.php";
    static constexpr std::string_view kShowUrl = "http://m.alipay.com";

    // Pays a purchase by its pay_sn. An empty name or description shows the
    // alert "商品名字和描述必须有" and calls nothing; every other end calls
    // `back` once, with "fail" when the order is refused or signing fails.
    // `answered` hears when the signing request is over.
    static void PayOrderWithPay_sn(const std::string& pay_sn, Money amount, const std::string& productName,
                                   const std::string& productDescription, BackBlock back,
                                   AnsweredBlock answered = {});
    // Pays one existing order: out_trade_no and order_sn carry the order_sn.
    static void PayOrderWithPay_sn(const std::string& pay_sn, const std::string& order_sn, Money amount,
                                   const std::string& productName, const std::string& productDescription,
                                   BackBlock back, AnsweredBlock answered = {});

    // Every byte but letters, digits, "-", ".", "_" and "~" as upper-case %XX.
    static std::string url_EncodedString(std::string_view text);

    // The order text the server completed, with its signature framed as the
    // library reads it: <order_info>&sign="<escaped>"&sign_type="RSA".
    static std::string signedOrderString(const std::string& order_info, const std::string& sign);
    // "success" when "resultStatus" is "9000" and "result" says success; else "fail".
    static std::string resultText(const base::Value& resultDic);

    // Hands a signed order string to the Alipay library as it is.
    static void loadAlipayWithpayOrder(const std::string& order, const std::string& scheme, BackBlock back);
    // Signs the order here with the merchant's key, for a partner and seller
    // of the settings. Without a partner, a seller or a key the alert
    // "缺少partner或者seller或者私钥。", without a name or description
    // "商品名字和描述必须有", below 0.01 yuan "订单金额必须大于0.01", and
    // nothing else. A key that cannot sign answers "fail".
    static void PayOrderWithSn(const std::string& sn, Money amount, const std::string& productName,
                               const std::string& productDescription, BackBlock back);
    // The order string PayOrderWithSn hands over: the client's own rendering,
    // signed with `privateKey`; absent when the order or the key is refused.
    static std::optional<std::string> locallySignedOrder(const Order& order, std::string_view privateKey);

    // The order the paying operations sign, before rendering.
    static Order orderFor(const std::string& tradeNO, Money amount, const std::string& productName,
                          const std::string& productDescription);

    // Declared for the payment it pays; no operation reads it.
    PaymentModelPtr curPM;

private:
    // `showWindow`: a purchase by its pay_sn makes the app's window visible before Alipay opens.
    static void signAndPay(const Order& order, bool showWindow, BackBlock back, AnsweredBlock answered);
};
