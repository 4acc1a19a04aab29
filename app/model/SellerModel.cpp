/*
 * Sends the seller's side of orders and refunds, all under the member_sell_order act: listing and
 * reading orders, shipping them, and listing, judging and receiving refunds. Each method names its
 * numbers in a short list, which a shared helper turns into the parameters next to the key. The
 * replies reuse the buyer's record types, so the same screens' data can be read from either side,
 * while operations that change something answer with a text.
 */
#include "app/model/SellerModel.hpp"

#include "app/QivCore/QivApi.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/RefundReturnModel.hpp"

KOVI_RECORD_FIELDS(SellerModel,
                   seller_id, seller_name, member_id, seller_group_id, store_id, is_admin, seller_quicklink,
                   last_login_time)

namespace {

using QivApi::act::member_sell_order;

// Turns name and number pairs into request parameters: {{"order_state", 20}, {"curpage", 1}}
// becomes an object with key, order_state and curpage. Only integers fit the list, so a text field
// has to be added to the result afterwards. A name given twice would keep its last number, and one
// called "key" would overwrite the member key.
base::Value keyWith(const std::string& key, std::initializer_list<std::pair<const char*, int>> numbers) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    for (const auto& [name, value] : numbers) paras[name] = paramInt(value);
    return paras;
}

}  // namespace

void SellerModel::order_listWithkey(const std::string& key, int order_state, int curpage, QivStartBlock startBlock,
                                    QivListBlock<OrderModel> successBlock, QivFaileBlock faileBlock) {
    QivOperation::POST(member_sell_order, QivApi::op::order_list,
                       keyWith(key, {{"order_state", order_state}, {"curpage", curpage}}), std::move(startBlock),
                       QivOperation::listOf<OrderModel>(std::move(successBlock)), std::move(faileBlock));
}

void SellerModel::member_order_infoWithkey(const std::string& key, int order_id, QivStartBlock startBlock,
                                           QivRecordBlock<OrderModel> successBlock, QivFaileBlock faileBlock) {
    QivOperation::POST(member_sell_order, QivApi::op::member_order_info, keyWith(key, {{"order_id", order_id}}),
                       std::move(startBlock), QivOperation::recordOf<OrderModel>(std::move(successBlock)),
                       std::move(faileBlock));
}

void SellerModel::sendWithkey(const std::string& key, int order_id, const OptionalText& shipping_code,
                              QivStartBlock startBlock, QivTextBlock successBlock, QivFaileBlock faileBlock) {
    auto paras = keyWith(key, {{"order_id", order_id}});
    // Without a shipping code the parameter is left out altogether instead of being sent blank, so
    // the server can tell that none was given.
    if (shipping_code) paras["shipping_code"] = *shipping_code;
    QivOperation::POST(member_sell_order, QivApi::op::send, paras, std::move(startBlock),
                       QivOperation::datasText(std::move(successBlock)), std::move(faileBlock));
}

// Both type and curpage are plain integers and go out unchecked; naming them in the list keeps
// each value beside its parameter, where a swap is easy to spot.
void SellerModel::member_refund_listWithkey(const std::string& key, int type, int curpage, QivStartBlock startBlock,
                                            QivListBlock<RefundReturnModel> successBlock,
                                            QivFaileBlock faileBlock) {
    QivOperation::POST(member_sell_order, QivApi::op::member_refund_list,
                       keyWith(key, {{"type", type}, {"curpage", curpage}}), std::move(startBlock),
                       QivOperation::listOf<RefundReturnModel>(std::move(successBlock)), std::move(faileBlock));
}

// The seller's verdict travels as seller_state, with the values of the refund record: 2 agrees and
// 3 refuses. Other numbers are not stopped here.
void SellerModel::refund_examineWithkey(const std::string& key, int refund_id, int seller_state,
                                        QivStartBlock startBlock, QivTextBlock successBlock,
                                        QivFaileBlock faileBlock) {
    QivOperation::POST(member_sell_order, QivApi::op::refund_examine,
                       keyWith(key, {{"refund_id", refund_id}, {"seller_state", seller_state}}),
                       std::move(startBlock), QivOperation::datasText(std::move(successBlock)),
                       std::move(faileBlock));
}

// Carries no state or amount, just the refund_id, so the op itself is the whole message.
void SellerModel::refund_receiveWithkey(const std::string& key, int refund_id, QivStartBlock startBlock,
                                        QivTextBlock successBlock, QivFaileBlock faileBlock) {
    QivOperation::POST(member_sell_order, QivApi::op::refund_receive, keyWith(key, {{"refund_id", refund_id}}),
                       std::move(startBlock), QivOperation::datasText(std::move(successBlock)),
                       std::move(faileBlock));
}

// The answer is read as an OrderModel although the request names a refund_id, so a caller gets
// order fields here and not the RefundReturnModel that the refund list delivers.
void SellerModel::member_refund_infoWithkey(const std::string& key, int refund_id, QivStartBlock startBlock,
                                            QivRecordBlock<OrderModel> successBlock, QivFaileBlock faileBlock) {
    QivOperation::POST(member_sell_order, QivApi::op::member_refund_info, keyWith(key, {{"refund_id", refund_id}}),
                       std::move(startBlock), QivOperation::recordOf<OrderModel>(std::move(successBlock)),
                       std::move(faileBlock));
}
