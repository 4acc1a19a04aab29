#pragma once
// A voucher held by the signed-in member: title, face value in whole yuan,
// validity dates and kind. The class lists the vouchers usable for an order,
// those usable for a video, and all of them.

#include <string>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/foundation/Money.hpp"
#include "app/model/ModelForward.hpp"

class VoucherModel : public BaseModel {
public:
    int voucher_id = 0;
    std::string voucher_code;
    int voucher_t_id = 0;
    std::string voucher_title;
    std::string voucher_desc;
    std::string voucher_start_date;
    std::string voucher_end_date;
    // Whole yuan; the second buying step sends it as the last part of "0|0|20".
    int voucher_price = 0;
    Money voucher_limit;
    int voucher_store_id = 0;
    int voucher_state = 0;
    std::string voucher_active_date;
    // 1 video voucher, 2 general voucher.
    int voucher_type = 0;
    int voucher_owner_id = 0;
    std::string voucher_owner_name;
    int voucher_order_id = 0;

    KOVI_RECORD_CLASS(VoucherModel)

    // Vouchers usable for an order of `order_amount` yuan.
    static void member_availablevoucher_listWithkey(const std::string& key, Money order_amount,
                                                    QivStartBlock startBlock, QivListBlock<VoucherModel> successBlock,
                                                    QivFaileBlock faileBlock);
    // Vouchers usable for buying a video.
    static void member_avavideovoucher_listWithkey(const std::string& key, QivStartBlock startBlock,
                                                   QivListBlock<VoucherModel> successBlock, QivFaileBlock faileBlock);
    // All the member's vouchers.
    static void member_voucher_listWithkey(const std::string& key, QivStartBlock startBlock,
                                           QivListBlock<VoucherModel> successBlock, QivFaileBlock faileBlock);
};
