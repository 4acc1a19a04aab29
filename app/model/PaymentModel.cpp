/*
 * Builds and posts the requests of the payment step, each starting from a parameter object that
 * holds the member key. A method adds its own fields, wraps the caller's success callback in an
 * adapter that fixes what the reply becomes (a list, a record, its text or a set text), and moves
 * the callbacks into the POST. Nothing is kept between calls, so the caller carries a result such
 * as the signed order text on to the next step.
 */
#include "app/model/PaymentModel.hpp"

#include "app/QivCore/QivApi.hpp"

KOVI_RECORD_FIELDS(PaymentModel,
                   payment_id, payment_code, payment_name, payment_config, payment_state, order_info, sign, appid,
                   partnerid, noncestr, prepayid, result_code, return_code, return_msg, trade_type, timestamp)

namespace {

using QivApi::act::member_payment;

// Returns a fresh object on each call, so the fields one method adds never reach another method's
// request.
base::Value keyParas(const std::string& key) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    return paras;
}

}  // namespace

void PaymentModel::payment_listWithKey(const std::string& key, QivStartBlock startBlock,
                                       QivListBlock<PaymentModel> successBlock, QivFaileBlock faileBlock) {
    QivOperation::POST(member_payment, QivApi::op::payment_list, keyParas(key), std::move(startBlock),
                       QivOperation::listOf<PaymentModel>(std::move(successBlock)), std::move(faileBlock));
}

void PaymentModel::CreatePaymentSignatureWithKey(const std::string& key, const std::string& order_info,
                                                 QivStartBlock startBlock, QivRecordBlock<PaymentModel> successBlock,
                                                 QivFaileBlock faileBlock) {
    auto paras = keyParas(key);
    // Goes out exactly as given, so the caller must have done the Base64 encoding beforehand.
    paras["order_info"] = order_info;
    QivOperation::POST(member_payment, QivApi::op::create_sign, paras, std::move(startBlock),
                       QivOperation::recordOf<PaymentModel>(std::move(successBlock)), std::move(faileBlock));
}

void PaymentModel::BalancePaymentWithKey(const std::string& key, const std::string& pay_sn, QivStartBlock startBlock,
                                         QivTextBlock successBlock, QivFaileBlock faileBlock) {
    auto paras = keyParas(key);
    paras["pay_sn"] = pay_sn;
    // The reply's own text is not handed on: the adapter gives the caller kBalancePaidText, made
    // into a string here because the constant is only a view.
    QivOperation::POST(member_payment, QivApi::op::predeposit, paras, std::move(startBlock),
                       QivOperation::fixedText(std::string(kBalancePaidText), std::move(successBlock)),
                       std::move(faileBlock));
}

void PaymentModel::WXPaymentSignatureWithkey(const std::string& key, const std::string& body,
                                             const std::string& pay_sn, long long api_pay_amount,
                                             QivStartBlock startBlock, QivRecordBlock<PaymentModel> successBlock,
                                             QivFaileBlock faileBlock) {
    auto paras = keyParas(key);
    paras["body"] = body;
    paras["pay_sn"] = pay_sn;
    // Counted in fen and sent as an integer, so 12.34 yuan goes out as 1234.
    paras["api_pay_amount"] = paramInt(api_pay_amount);
    QivOperation::POST(member_payment, QivApi::op::wxunifiedorder, paras, std::move(startBlock),
                       QivOperation::recordOf<PaymentModel>(std::move(successBlock)), std::move(faileBlock));
}

// The three neighbouring texts share one type, so swapped arguments still compile; keep the order
// description, pay_sn, order_sn.
void PaymentModel::YLPaymentWithkey(const std::string& key, const std::string& orderDesc, const std::string& pay_sn,
                                    const std::string& order_sn, long long api_pay_amount, QivStartBlock startBlock,
                                    QivTextBlock successBlock, QivFaileBlock faileBlock) {
    auto paras = keyParas(key);
    paras["orderDesc"] = orderDesc;
    paras["pay_sn"] = pay_sn;
    paras["order_sn"] = order_sn;
    paras["api_pay_amount"] = paramInt(api_pay_amount);
    QivOperation::POST(member_payment, QivApi::op::unionpay, paras, std::move(startBlock),
                       QivOperation::datasText(std::move(successBlock)), std::move(faileBlock));
}

void PaymentModel::dorlo_addWithkey(const std::string& key, int member_add_dorlo,
                                    const std::string& dlr_payment_code, QivStartBlock startBlock,
                                    DorloAddBlock successBlock, QivFaileBlock faileBlock) {
    auto paras = keyParas(key);
    // Whole yuan, unlike the fen amounts above: a recharge of 50 yuan goes out as 50, not 5000.
    paras["member_add_dorlo"] = paramInt(member_add_dorlo);
    paras["dlr_payment_code"] = dlr_payment_code;
    QivOperation::OnSuccess onSuccess;
    // The adapter is picked before the request leaves, from the code the caller passed. With
    // "ylpay" the result holds the string alternative, with "alipay" or "wxpay" the
    // PaymentModelPtr one, so a receiver has to test which it got. The lambdas copy successBlock
    // because they may run after this function has returned.
    if (dlr_payment_code == kUnionPayCode) {
        onSuccess = QivOperation::datasText(
            [successBlock](const std::string& number) { successBlock(DorloAddResult(number)); });
    } else {
        onSuccess = QivOperation::recordOf<PaymentModel>(
            [successBlock](const PaymentModelPtr& payment) { successBlock(DorloAddResult(payment)); });
    }
    QivOperation::POST(QivApi::act::member_dorlo, QivApi::op::dorlo_add, paras, std::move(startBlock),
                       std::move(onSuccess), std::move(faileBlock));
}
