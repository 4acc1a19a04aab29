/*
 * Sends the buyer's side of a refund or return: opening a request, cancelling it, reporting the
 * waybill of goods sent back, deleting it and paging through the list. All of it goes to the
 * member_order act, and the op alone tells the operations apart. The two opening calls name an
 * order, while the later ones name the refund_id, which a caller can take from the listed records.
 * Operations that change something answer with a text, the list with records.
 */
#include "app/model/RefundReturnModel.hpp"

#include "app/QivCore/QivApi.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/SpecModel.hpp"

KOVI_RECORD_FIELDS(RefundReturnModel,
                   refund_id, order_id, order_sn, refund_sn, store_id, store_name, buyer_id, buyer_name, goods_id,
                   order_goods_id, goods_name, goods_num, refund_amount, goods_image, order_goods_type, refund_type,
                   seller_state, refund_state, return_type, order_lock, goods_state, add_time, seller_time,
                   admin_time, reason_id, reason_info, pic_info, buyer_message, seller_message, admin_message,
                   express_id, invoice_no, ship_time, delay_time, receive_time, receive_message, commis_rate,
                   order_add_time, goods_spec, order_goods_num, member_nick, extend_order_goods, gc_id_1,
                   goods_video_time)

namespace {

using QivApi::act::member_order;

// Shared by the calls on an existing request. It returns a new object each time, so a caller may
// add fields, as the waybill call does with invoice_no.
base::Value keyAndRefundId(const std::string& key, int refund_id) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    paras["refund_id"] = paramInt(refund_id);
    return paras;
}

}  // namespace

void RefundReturnModel::add_refund_allWithkey(const std::string& key, int order_id, Money refund_amount,
                                              const std::string& reason_info, QivStartBlock startBlock,
                                              QivTextBlock successBlock, QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    paras["order_id"] = paramInt(order_id);
    // Sent as the text Money produces, in yuan, and not as the integer fen that the payment
    // requests use; mixing the two would change the amount a hundredfold.
    paras["refund_amount"] = refund_amount.paramText();
    paras["reason_info"] = reason_info;
    QivOperation::POST(member_order, QivApi::op::add_refund_all, paras, std::move(startBlock),
                       QivOperation::datasText(std::move(successBlock)), std::move(faileBlock));
}

// Differs from the refund of a whole order by its op and by goods_num. The request names the order
// and a count but no goods id. Neither the count nor the amount is compared with the order here,
// so a refusal has to come from the server and arrives through faileBlock.
void RefundReturnModel::add_refund_goodsWithkey(const std::string& key, int order_id, int goods_num,
                                                Money refund_amount, const std::string& reason_info,
                                                QivStartBlock startBlock, QivTextBlock successBlock,
                                                QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    paras["order_id"] = paramInt(order_id);
    paras["goods_num"] = paramInt(goods_num);
    paras["refund_amount"] = refund_amount.paramText();
    paras["reason_info"] = reason_info;
    QivOperation::POST(member_order, QivApi::op::add_refund_goods, paras, std::move(startBlock),
                       QivOperation::datasText(std::move(successBlock)), std::move(faileBlock));
}

// Needs only the key and the refund_id. The request's current state is not looked at before
// sending, and records the caller already holds keep their old values until they are fetched
// again.
void RefundReturnModel::member_refund_cancelWithkey(const std::string& key, int refund_id, QivStartBlock startBlock,
                                                    QivTextBlock successBlock, QivFaileBlock faileBlock) {
    QivOperation::POST(member_order, QivApi::op::member_refund_cancel, keyAndRefundId(key, refund_id),
                       std::move(startBlock), QivOperation::datasText(std::move(successBlock)),
                       std::move(faileBlock));
}

// The waybill number belongs to an existing request, so the refund_id must be known first. The
// text is passed on as typed, with no trimming or check for an empty number.
void RefundReturnModel::member_refund_returngoodsWithkey(const std::string& key, int refund_id,
                                                         const std::string& invoice_no, QivStartBlock startBlock,
                                                         QivTextBlock successBlock, QivFaileBlock faileBlock) {
    auto paras = keyAndRefundId(key, refund_id);
    paras["invoice_no"] = invoice_no;
    QivOperation::POST(member_order, QivApi::op::member_refund_returngoods, paras, std::move(startBlock),
                       QivOperation::datasText(std::move(successBlock)), std::move(faileBlock));
}

// Sends the same parameters as the cancel call; only the op separates deleting a request from
// cancelling it.
void RefundReturnModel::member_refund_delWithkey(const std::string& key, int refund_id, QivStartBlock startBlock,
                                                 QivTextBlock successBlock, QivFaileBlock faileBlock) {
    QivOperation::POST(member_order, QivApi::op::member_refund_del, keyAndRefundId(key, refund_id),
                       std::move(startBlock), QivOperation::datasText(std::move(successBlock)),
                       std::move(faileBlock));
}

void RefundReturnModel::member_refund_listWithkey(const std::string& key, int curpage, QivStartBlock startBlock,
                                                  QivListBlock<RefundReturnModel> successBlock,
                                                  QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    // Pages count from 1, so a caller loading more passes 2 after the first page; no page size is
    // sent.
    paras["curpage"] = paramInt(curpage);
    QivOperation::POST(member_order, QivApi::op::member_refund_list, paras, std::move(startBlock),
                       QivOperation::listOf<RefundReturnModel>(std::move(successBlock)), std::move(faileBlock));
}
