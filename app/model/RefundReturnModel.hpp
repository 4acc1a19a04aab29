#pragma once
// A refund or return request of an order: the order and goods concerned, the
// amount (yuan), the reason, the seller's and the platform's handling and the
// waybill of goods sent back. The class holds the buyer's refund operations;
// the seller's side answers with the same records (SellerModel).

#include <string>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/foundation/Money.hpp"
#include "app/model/ModelForward.hpp"

class RefundReturnModel : public BaseModel {
public:
    int refund_id = 0;
    int order_id = 0;
    std::string order_sn;
    std::string refund_sn;
    int store_id = 0;
    std::string store_name;
    int buyer_id = 0;
    std::string buyer_name;
    int goods_id = 0;
    int order_goods_id = 0;
    std::string goods_name;
    int goods_num = 0;
    Money refund_amount;
    std::string goods_image;
    int order_goods_type = 0;
    // 1 refund of money, 2 return of goods.
    int refund_type = 0;
    // 1 waiting for the seller, 2 agreed, 3 refused.
    int seller_state = 0;
    int refund_state = 0;
    int return_type = 0;
    int order_lock = 0;
    int goods_state = 0;
    std::string add_time;
    int seller_time = 0;
    int admin_time = 0;
    int reason_id = 0;
    std::string reason_info;
    std::string pic_info;
    std::string buyer_message;
    std::string seller_message;
    std::string admin_message;
    int express_id = 0;
    std::string invoice_no;
    int ship_time = 0;
    int delay_time = 0;
    int receive_time = 0;
    std::string receive_message;
    int commis_rate = 0;
    std::string order_add_time;
    SpecModelPtr goods_spec;
    int order_goods_num = 0;
    std::string member_nick;
    GoodsModelList extend_order_goods;
    // 2: the goods is a video.
    int gc_id_1 = 0;
    int goods_video_time = 0;

    KOVI_RECORD_CLASS(RefundReturnModel)

    // Refund of a paid, unshipped order (yuan).
    static void add_refund_allWithkey(const std::string& key, int order_id, Money refund_amount,
                                      const std::string& reason_info, QivStartBlock startBlock,
                                      QivTextBlock successBlock, QivFaileBlock faileBlock);
    // Return of goods of a shipped order (yuan).
    static void add_refund_goodsWithkey(const std::string& key, int order_id, int goods_num, Money refund_amount,
                                        const std::string& reason_info, QivStartBlock startBlock,
                                        QivTextBlock successBlock, QivFaileBlock faileBlock);
    static void member_refund_cancelWithkey(const std::string& key, int refund_id, QivStartBlock startBlock,
                                            QivTextBlock successBlock, QivFaileBlock faileBlock);
    // The waybill number of the goods sent back.
    static void member_refund_returngoodsWithkey(const std::string& key, int refund_id, const std::string& invoice_no,
                                                 QivStartBlock startBlock, QivTextBlock successBlock,
                                                 QivFaileBlock faileBlock);
    static void member_refund_delWithkey(const std::string& key, int refund_id, QivStartBlock startBlock,
                                         QivTextBlock successBlock, QivFaileBlock faileBlock);
    // One page (from 1) of the member's requests.
    static void member_refund_listWithkey(const std::string& key, int curpage, QivStartBlock startBlock,
                                          QivListBlock<RefundReturnModel> successBlock, QivFaileBlock faileBlock);
};
