/*
 * Reads cart lines and sends the cart and buying requests, all by POST with the member's session
 * key. Numbers go out as text through paramInt. A successful reply is shaped before it reaches the
 * caller: a fixed sentence for add, delete and quantity change, store groups for the list, an
 * order record for the two buying steps. The text helpers make the cart_id and voucher values; the
 * requests that take these as text send them unchanged, so the caller has to build them first.
 */
#include "app/model/CartModel.hpp"

#include "app/QivCore/QivApi.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/SellerModel.hpp"
#include "app/model/SpecModel.hpp"
#include "app/model/StoreModel.hpp"

KOVI_RECORD_FIELDS(CartModel, cart_id, buyer_id, store_id, store_name, goods_id, goods_name, goods_price,
                   goods_num, goods_image, bl_id, goods_image_url, goods_sum, goods_commonid,
                   goods_commonname, spec_name, spec_value, goods_size, goods_color, member_nick, store,
                   store_avatar, bl_goods_list)

std::string CartModel::cartIdPair(int id, int quantity) { return paramInt(id) + "|" + paramInt(quantity); }

std::string CartModel::cartIdList(const std::vector<std::pair<int, int>>& idsAndQuantities) {
    std::string text;
    for (const auto& [id, quantity] : idsAndQuantities) {
        // The comma goes in front of every pair but the first: (12, 1) gives "12|1", then (15, 2)
        // makes it "12|1,15|2", and no comma is left at the end.
        if (!text.empty()) text += ',';
        text += cartIdPair(id, quantity);
    }
    return text;
}

// Only gathers the picked lines as pairs; the other overload does the joining, so both produce one
// format. `selected` must hold a callable, since calling an empty std::function throws.
std::string CartModel::cartIdList(const StoreModelList& stores,
                                  const std::function<bool(const CartModel& line)>& selected) {
    std::vector<std::pair<int, int>> pairs;
    for (const auto& store : stores) {
        if (!store) continue;
        for (const auto& line : store->cart_list) {
            // The null test runs first, so `selected` can take its line by reference without
            // checking it.
            if (line && selected(*line)) pairs.emplace_back(line->cart_id, line->goods_num);
        }
    }
    return cartIdList(pairs);
}

std::string CartModel::voucherText(int voucher_price) { return "0|0|" + paramInt(voucher_price); }

void CartModel::cart_addWithKey(const std::string& key, int goods_id, int quantity, QivStartBlock startBlock,
                                QivTextBlock successBlock, QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    paras["goods_id"] = paramInt(goods_id);
    paras["quantity"] = paramInt(quantity);
    QivOperation::POST(QivApi::act::member_cart, QivApi::op::cart_add, paras, std::move(startBlock),
                       QivOperation::fixedText("成功添加购物车", std::move(successBlock)),
                       std::move(faileBlock));
}

void CartModel::cart_delWithKey(const std::string& key, const std::string& cart_id, QivStartBlock startBlock,
                                QivTextBlock successBlock, QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    paras["cart_id"] = cart_id;
    QivOperation::POST(QivApi::act::member_cart, QivApi::op::cart_del, paras, std::move(startBlock),
                       QivOperation::fixedText("删除成功", std::move(successBlock)), std::move(faileBlock));
}

// Takes one numeric line id, unlike the delete, whose cart_id is text that may name several lines.
void CartModel::cart_edit_quantityWithKey(const std::string& key, int cart_id, int quantity, int goods_id,
                                          QivStartBlock startBlock, QivTextBlock successBlock,
                                          QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    paras["cart_id"] = paramInt(cart_id);
    paras["quantity"] = paramInt(quantity);
    paras["goods_id"] = paramInt(goods_id);
    QivOperation::POST(QivApi::act::member_cart, QivApi::op::cart_edit_quantity, paras, std::move(startBlock),
                       QivOperation::fixedText("修改购买数量成功", std::move(successBlock)),
                       std::move(faileBlock));
}

void CartModel::cart_listWithKey(const std::string& key, QivStartBlock startBlock,
                                 QivListBlock<StoreModel> successBlock, QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    // The records are stores, not lines: each line sits in its store's cart_list, the same nesting
    // that the selecting cartIdList walks.
    QivOperation::POST(QivApi::act::member_cart, QivApi::op::cart_list, paras, std::move(startBlock),
                       QivOperation::listOf<StoreModel>(std::move(successBlock)), std::move(faileBlock));
}

void CartModel::buy_step1WithKey(const std::string& key, int ifcart, const std::string& cart_id,
                                 QivStartBlock startBlock, QivRecordBlock<OrderModel> successBlock,
                                 QivFaileBlock faileBlock) {
    // The second step sends these three values again. Nothing is kept here between the two steps,
    // so the caller has to hold on to them.
    base::Value paras = base::Value::object();
    paras["key"] = key;
    paras["ifcart"] = paramInt(ifcart);
    paras["cart_id"] = cart_id;
    QivOperation::POST(QivApi::act::member_buy, QivApi::op::buy_step1, paras, std::move(startBlock),
                       QivOperation::recordOf<OrderModel>(std::move(successBlock)), std::move(faileBlock));
}

void CartModel::buy_step2WithKey(const std::string& key, int ifcart, const std::string& cart_id,
                                 int address_id, const std::string& pay_name, int pd_pay, Money pd_amount,
                                 const std::string& member_paypwd, const std::optional<std::string>& voucher,
                                 int is_video, QivStartBlock startBlock,
                                 QivRecordBlock<OrderModel> successBlock, QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    paras["ifcart"] = paramInt(ifcart);
    paras["cart_id"] = cart_id;
    paras["address_id"] = paramInt(address_id);
    paras["pay_name"] = pay_name;
    paras["pd_pay"] = paramInt(pd_pay);
    // The amount is a Money, so it writes its own parameter text; paramInt serves only the whole
    // numbers around it.
    paras["pd_amount"] = pd_amount.paramText();
    paras["member_paypwd"] = member_paypwd;
    // An absent voucher leaves the key out, while an empty text would still put the key in with an
    // empty value. Pass nullopt, not "", when no voucher is used.
    if (voucher) paras["voucher"] = *voucher;
    paras["is_video"] = paramInt(is_video);
    QivOperation::POST(QivApi::act::member_buy, QivApi::op::buy_step2, paras, std::move(startBlock),
                       QivOperation::recordOf<OrderModel>(std::move(successBlock)), std::move(faileBlock));
}
