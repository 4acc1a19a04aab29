#pragma once
// An order: numbers, amounts (yuan), states and times, goods lines, receiver and
// payment method. The same record carries the answers of the two buying steps:
// the preview (stores, default address, freight key, usable balance) and the
// placed order's pay serial number and amount still to pay. The class holds the
// buyer's order operations, the change of delivery address and the parcel query.

#include <optional>
#include <string>
#include <string_view>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/foundation/Money.hpp"
#include "app/model/ModelForward.hpp"

class OrderModel : public BaseModel {
  public:
    int order_id = 0;
    std::string order_sn;
    std::string pay_sn;
    int store_id = 0;
    std::string store_name;
    int buyer_id = 0;
    std::string buyer_name;
    std::string buyer_email;
    std::string add_time;
    std::string payment_code;
    int payment_time = 0;
    std::string finnshed_time;
    Money goods_amount;
    Money order_amount;
    Money rcb_amount;
    Money pd_amount;
    Money shipping_fee;
    int evaluation_state = 0;
    // 10 to 19 awaiting payment, 20s paid, 30s shipped, 40s received.
    int order_state = 0;
    int refund_state = 0;
    int lock_state = 0;
    int delete_state = 0;
    Money refund_amount;
    int delay_time = 0;
    int order_from = 0;
    std::string shipping_code;
    GoodsModelList extend_order_goods;
    GoodsModelList goods_list;
    int goods_count = 0;
    OrderModelPtr extend_order_common;
    AddressModelPtr reciver_info;
    std::string reciver_name;
    std::string state_desc;
    std::string payment_name;
    // 0 or less: balance and voucher paid it all, no payment service is asked.
    Money api_pay_amount;
    int order_goods_num = 0;
    StoreModelList store_cart_list;
    AddressModelPtr address_info;
    Money available_predeposit;
    std::string freight_hash;
    std::string member_nick;

    KOVI_RECORD_CLASS(OrderModel)

    // Failure of a parcel query whose answer is not a tracking-page address.
    static constexpr long kBadTrackingReply = -1;
    static constexpr std::string_view kBadTrackingText = "物流信息查询失败，请稍后再试";
    // The courier the logistics service is asked about.
    static constexpr std::string_view kCourier = "shunfeng";

    static void member_deleteWithkey(const std::string& key, int order_id, QivStartBlock startBlock,
                                     QivTextBlock successBlock, QivFaileBlock faileBlock);
    static void member_order_infoWithkey(const std::string& key, int order_id, QivStartBlock startBlock,
                                         QivRecordBlock<OrderModel> successBlock, QivFaileBlock faileBlock);
    // One page (from 1) of the buyer's orders in a state (10, 20, 30, 40).
    static void order_listWithkey(const std::string& key, int order_state, int curpage,
                                  QivStartBlock startBlock, QivListBlock<OrderModel> successBlock,
                                  QivFaileBlock faileBlock);
    static void order_cancelWithkey(const std::string& key, int order_id, QivStartBlock startBlock,
                                    QivTextBlock successBlock, QivFaileBlock faileBlock);
    static void order_receiveWithkey(const std::string& key, int order_id, QivStartBlock startBlock,
                                     QivTextBlock successBlock, QivFaileBlock faileBlock);
    static void member_evaluation_addWithkey(const std::string& key, int order_id, const std::string& comment,
                                             QivStartBlock startBlock, QivTextBlock successBlock,
                                             QivFaileBlock faileBlock);
    // Prices the freight of every store of the preview for another address;
    // the answer's freight_list follows the preview's store order.
    static void change_addressWithKey(const std::string& key, const std::string& freight_hash, int city_id,
                                      int area_id, QivStartBlock startBlock,
                                      QivRecordBlock<StoreModel> successBlock, QivFaileBlock faileBlock);
    // Asks the logistics service (not the marketplace) for the address of the
    // parcel's tracking page. The answer is plain text, no envelope; anything
    // but a UTF-8 http(s) address fails with kBadTrackingText.
    static void kuaidiWithshipping_code(const std::string& shipping_code, QivStartBlock startBlock,
                                        QivTextBlock successBlock, QivFaileBlock faileBlock);

    // The tracking request's address: <logistics host>/applyurl?key=..&com=..&nu=..
    static std::string trackingUrl(std::string_view shipping_code);
    // The tracking-page address in a reply body, or nothing when the body is not
    // UTF-8 or not an http(s) address. Blanks around it are dropped.
    static std::optional<std::string> trackingPageAddress(std::string_view body);
};
