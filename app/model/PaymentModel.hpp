#pragma once
// A payment method the marketplace offers, or a payment the server prepared for
// a payment service: the signed Alipay order text, or the fields of a WeChat Pay
// request. The server signs and prepares every payment; the client only passes
// the prepared fields on. Amounts sent as integers are fen (Money::fenFromYuan).

#include <string>
#include <string_view>
#include <variant>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/model/ModelForward.hpp"

class PaymentModel : public BaseModel {
public:
    int payment_id = 0;
    // "alipay", "wxpay" or "ylpay".
    std::string payment_code;
    std::string payment_name;
    std::string payment_config;
    int payment_state = 0;
    // Alipay: the signed order text and its signature (sign also signs a WeChat request).
    std::string order_info;
    std::string sign;
    // WeChat Pay: the prepared order and the fields of the payment request.
    std::string appid;
    std::string partnerid;
    std::string noncestr;
    std::string prepayid;
    std::string result_code;
    std::string return_code;
    std::string return_msg;
    std::string trade_type;
    unsigned int timestamp = 0;

    KOVI_RECORD_CLASS(PaymentModel)

    static constexpr std::string_view kBalancePaidText = "支付成功";
    // The recharge method code whose answer is a UnionPay transaction number.
    static constexpr std::string_view kUnionPayCode = "ylpay";

    static void payment_listWithKey(const std::string& key, QivStartBlock startBlock,
                                    QivListBlock<PaymentModel> successBlock, QivFaileBlock faileBlock);
    // Signs an Alipay order text (Base64 of its UTF-8 bytes); the answer holds
    // order_info and sign.
    static void CreatePaymentSignatureWithKey(const std::string& key, const std::string& order_info,
                                              QivStartBlock startBlock, QivRecordBlock<PaymentModel> successBlock,
                                              QivFaileBlock faileBlock);
    // Pays an order from the balance; the success text is always kBalancePaidText.
    static void BalancePaymentWithKey(const std::string& key, const std::string& pay_sn, QivStartBlock startBlock,
                                      QivTextBlock successBlock, QivFaileBlock faileBlock);
    // Prepares a WeChat Pay order of `api_pay_amount` fen.
    static void WXPaymentSignatureWithkey(const std::string& key, const std::string& body, const std::string& pay_sn,
                                          long long api_pay_amount, QivStartBlock startBlock,
                                          QivRecordBlock<PaymentModel> successBlock, QivFaileBlock faileBlock);
    // Prepares a UnionPay transaction of `api_pay_amount` fen; success gets its number.
    static void YLPaymentWithkey(const std::string& key, const std::string& orderDesc, const std::string& pay_sn,
                                 const std::string& order_sn, long long api_pay_amount, QivStartBlock startBlock,
                                 QivTextBlock successBlock, QivFaileBlock faileBlock);

    // A dorlo recharge answers "ylpay" with the UnionPay transaction number and
    // every other method with the prepared payment.
    using DorloAddResult = std::variant<std::string, PaymentModelPtr>;
    using DorloAddBlock = base::Callback<void(const DorloAddResult& result)>;
    // Recharges `member_add_dorlo` whole yuan of dorlo through the method
    // `dlr_payment_code` ("alipay", "ylpay", "wxpay"); the argument, not the
    // reply, decides the answer's kind.
    static void dorlo_addWithkey(const std::string& key, int member_add_dorlo, const std::string& dlr_payment_code,
                                 QivStartBlock startBlock, DorloAddBlock successBlock, QivFaileBlock faileBlock);
};
