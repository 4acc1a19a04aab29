#pragma once
// One line of the signed-in member's cart: a goods item or a bundle, with its
// quantity, price, chosen specifications and store. The class holds the cart's
// server operations and the two buying steps (preview, then place the order).

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/foundation/Money.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/base/Value.hpp"

class CartModel : public BaseModel {
  public:
    int cart_id = 0;
    int buyer_id = 0;
    int store_id = 0;
    std::string store_name;
    int goods_id = 0;
    std::string goods_name;
    Money goods_price;
    int goods_num = 0;
    std::string goods_image;
    // 1 or more: a bundle, shown as the goods of bl_goods_list.
    int bl_id = 0;
    std::string goods_image_url;
    Money goods_sum;
    int goods_commonid = 0;
    std::string goods_commonname;
    SpecModelList spec_name;
    std::vector<base::Value> spec_value;
    std::string goods_size;
    std::string goods_color;
    std::string member_nick;
    SellerModelPtr store;
    std::string store_avatar;
    GoodsModelList bl_goods_list;

    KOVI_RECORD_CLASS(CartModel)

    // The texts the buying steps and the multi-line delete send as `cart_id`.
    // One pair: "12|1" (line id and quantity; for buying at once, goods id and
    // quantity; for a video, goods id and 1).
    static std::string cartIdPair(int id, int quantity);
    // Pairs joined by "," in the given order: "12|1,15|2"; none gives "".
    static std::string cartIdList(const std::vector<std::pair<int, int>>& idsAndQuantities);
    // The lines `selected` picks, in the order of the stores and of their lines,
    // each with its goods_num.
    static std::string cartIdList(const StoreModelList& stores,
                                  const std::function<bool(const CartModel& line)>& selected);
    // The `voucher` of the second step for a voucher worth whole yuan: "0|0|20".
    static std::string voucherText(int voucher_price);

    static void cart_addWithKey(const std::string& key, int goods_id, int quantity, QivStartBlock startBlock,
                                QivTextBlock successBlock, QivFaileBlock faileBlock);
    // `cart_id`: one line id in decimal, or a cart-id list of the selected lines.
    static void cart_delWithKey(const std::string& key, const std::string& cart_id, QivStartBlock startBlock,
                                QivTextBlock successBlock, QivFaileBlock faileBlock);
    static void cart_edit_quantityWithKey(const std::string& key, int cart_id, int quantity, int goods_id,
                                          QivStartBlock startBlock, QivTextBlock successBlock,
                                          QivFaileBlock faileBlock);
    // The cart as store groups, each holding its lines.
    static void cart_listWithKey(const std::string& key, QivStartBlock startBlock,
                                 QivListBlock<StoreModel> successBlock, QivFaileBlock faileBlock);
    // The preview: stores with their lines, default address, freight key, usable balance.
    static void buy_step1WithKey(const std::string& key, int ifcart, const std::string& cart_id,
                                 QivStartBlock startBlock, QivRecordBlock<OrderModel> successBlock,
                                 QivFaileBlock faileBlock);
    // Places the order; answers with pay_sn and the amount still to pay.
    // `voucher` absent sends no voucher parameter at all.
    static void buy_step2WithKey(const std::string& key, int ifcart, const std::string& cart_id,
                                 int address_id, const std::string& pay_name, int pd_pay, Money pd_amount,
                                 const std::string& member_paypwd, const std::optional<std::string>& voucher,
                                 int is_video, QivStartBlock startBlock,
                                 QivRecordBlock<OrderModel> successBlock, QivFaileBlock faileBlock);
};
