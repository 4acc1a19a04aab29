#pragma once
// A seller as a cart line names its store, and the class of the seller's side
// of orders: the seller's order list and detail, shipping, and the handling of
// refunds and returns. The order operations answer with orders and the refund
// list with refund requests; the record itself holds only the seller's fields.

#include <optional>
#include <string>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/model/ModelForward.hpp"

class SellerModel : public BaseModel {
public:
    // A text argument the caller may leave out; absent ones are not sent.
    using OptionalText = std::optional<std::string>;

    int seller_id = 0;
    std::string seller_name;
    int member_id = 0;
    int seller_group_id = 0;
    int store_id = 0;
    int is_admin = 0;
    std::string seller_quicklink;
    int last_login_time = 0;

    KOVI_RECORD_CLASS(SellerModel)

    // The seller's decision on a refund or return (refund_examine's seller_state).
    static constexpr int kAgree = 2;
    static constexpr int kRefuse = 3;

    // One page (from 1) of the orders sold, in a state (10, 20, 30, 40).
    static void order_listWithkey(const std::string& key, int order_state, int curpage, QivStartBlock startBlock,
                                  QivListBlock<OrderModel> successBlock, QivFaileBlock faileBlock);
    static void member_order_infoWithkey(const std::string& key, int order_id, QivStartBlock startBlock,
                                         QivRecordBlock<OrderModel> successBlock, QivFaileBlock faileBlock);
    // Ships the order under a waybill number; an empty number is still sent.
    static void sendWithkey(const std::string& key, int order_id, const OptionalText& shipping_code,
                            QivStartBlock startBlock, QivTextBlock successBlock, QivFaileBlock faileBlock);
    // One page (from 1) of the refund requests of list `type` (1, 2 or 3).
    static void member_refund_listWithkey(const std::string& key, int type, int curpage, QivStartBlock startBlock,
                                          QivListBlock<RefundReturnModel> successBlock, QivFaileBlock faileBlock);
    // Agrees (kAgree) to or refuses (kRefuse) a refund or return.
    static void refund_examineWithkey(const std::string& key, int refund_id, int seller_state,
                                      QivStartBlock startBlock, QivTextBlock successBlock, QivFaileBlock faileBlock);
    // Confirms the returned goods arrived.
    static void refund_receiveWithkey(const std::string& key, int refund_id, QivStartBlock startBlock,
                                      QivTextBlock successBlock, QivFaileBlock faileBlock);
    // The server answers a refund's detail with the order it concerns.
    static void member_refund_infoWithkey(const std::string& key, int refund_id, QivStartBlock startBlock,
                                          QivRecordBlock<OrderModel> successBlock, QivFaileBlock faileBlock);
};
