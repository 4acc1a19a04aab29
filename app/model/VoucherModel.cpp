/*
 * Asks the server for a member's vouchers in three variants. Each one starts from the same key
 * parameter, posts it, and lets listOf turn the reply into voucher records for the success block.
 * The order variant adds the order amount; the other two send the key alone.
 */
#include "app/model/VoucherModel.hpp"

#include "app/QivCore/QivApi.hpp"

KOVI_RECORD_FIELDS(VoucherModel,
                   voucher_id, voucher_code, voucher_t_id, voucher_title, voucher_desc, voucher_start_date,
                   voucher_end_date, voucher_price, voucher_limit, voucher_store_id, voucher_state,
                   voucher_active_date, voucher_type, voucher_owner_id, voucher_owner_name, voucher_order_id)

namespace {

// Makes a new object on each call, so one request can add parameters of its own without changing
// another's. The key is put in as given, even when empty.
base::Value voucherKeyParas(const std::string& key) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    return paras;
}

}  // namespace

void VoucherModel::member_availablevoucher_listWithkey(const std::string& key, Money order_amount,
                                                       QivStartBlock startBlock,
                                                       QivListBlock<VoucherModel> successBlock,
                                                       QivFaileBlock faileBlock) {
    auto paras = voucherKeyParas(key);
    // Added to the object that already holds the key. Money supplies the text itself, so no number
    // is formatted here.
    paras["order_amount"] = order_amount.paramText();
    QivOperation::POST(QivApi::act::member_buy, QivApi::op::member_availablevoucher_list, paras,
                       std::move(startBlock), QivOperation::listOf<VoucherModel>(std::move(successBlock)),
                       std::move(faileBlock));
}

void VoucherModel::member_avavideovoucher_listWithkey(const std::string& key, QivStartBlock startBlock,
                                                      QivListBlock<VoucherModel> successBlock,
                                                      QivFaileBlock faileBlock) {
    // The helper's result goes straight in, since this list depends on nothing but the key.
    QivOperation::POST(QivApi::act::member_buy, QivApi::op::member_avavideovoucher_list, voucherKeyParas(key),
                       std::move(startBlock), QivOperation::listOf<VoucherModel>(std::move(successBlock)),
                       std::move(faileBlock));
}

void VoucherModel::member_voucher_listWithkey(const std::string& key, QivStartBlock startBlock,
                                              QivListBlock<VoucherModel> successBlock, QivFaileBlock faileBlock) {
    // The full list is asked of member_index, while the two lists above go to member_buy; act and
    // op have to be changed together.
    QivOperation::POST(QivApi::act::member_index, QivApi::op::member_voucher_list, voucherKeyParas(key),
                       std::move(startBlock), QivOperation::listOf<VoucherModel>(std::move(successBlock)),
                       std::move(faileBlock));
}
