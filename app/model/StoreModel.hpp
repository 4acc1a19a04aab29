#pragma once
// One store's group of lines in the cart and in the order preview, with the
// store's total and freight. The answer of a change of delivery address is also
// store-shaped: its freight_list holds each store's freight in preview order.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/foundation/Money.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/base/Error.hpp"
#include "platform/base/Value.hpp"

namespace gfx {
class Image;
}

class StoreModel : public BaseModel {
  public:
    int store_id = 0;
    std::string store_name;
    std::string member_nick;
    int member_id = 0;
    std::string member_name;
    std::string store_address;
    std::string store_avatar;
    std::string member_avatar;
    int areaid_1 = 0;
    int areaid_2 = 0;
    int areaid_3 = 0;
    float goods_distance = 0;
    int store_salenum = 0;
    float store_longitude = 0;
    float store_latitude = 0;
    Money store_goods_total;
    Money goods_sum;
    std::string goods_commonname;
    CartModelList cart_list;
    std::vector<base::Value> mansong_rule_list;
    StoreModelList freight_list;
    // One store's freight ("12.50" or a number); absent when the reply gives no
    // amount (absent, or a text such as "包邮"), so a sum never counts it as 0.
    std::optional<Money> store_freight;

    KOVI_RECORD_CLASS(StoreModel)

    // The freight of every store in freight_list, added exactly. A freight that
    // is not an amount fails the sum rather than counting as 0.
    base::Result<Money> freightSum() const;

    // The seller's store edit: a multipart upload with the avatar as one JPEG
    // part. A refusal carries the reply's state as its code.
    static void EditStoreWithkey(const std::string& key, const std::shared_ptr<gfx::Image>& store_avatar,
                                 const std::string& store_name, double store_longitude, double store_latitude,
                                 const std::string& area1_name, const std::string& area2_name,
                                 const std::string& area3_name, const std::string& store_address,
                                 QivStartBlock startBlock, QivProgressBlock uploadProgressBlock,
                                 QivRecordBlock<StoreModel> successBlock, QivFaileBlock faileBlock);
    // Stores near a place; `distance` is not sent. Pages count from 1 in `page`.
    static void SearchStoresListWitharea_id(int area_id, const std::string& key_words, float longitude,
                                            float latitude, float distance, int sort_id, int page,
                                            QivStartBlock startBlock, QivListBlock<StoreModel> successBlock,
                                            QivFaileBlock faileBlock);
    // The goods of one store; `distance` is not sent. A refusal carries the state.
    static void SearchStoresListWithstore_id(int store_id, int gc_id, const std::string& key_words,
                                             float longitude, float latitude, float distance, int sort_id,
                                             int page, QivStartBlock startBlock,
                                             QivListBlock<GoodsModel> successBlock, QivFaileBlock faileBlock);
    static void getStore_InfoWithKey(const std::string& key, QivStartBlock startBlock,
                                     QivRecordBlock<StoreModel> successBlock, QivFaileBlock faileBlock);

    // Quality of the store avatar's JPEG: the server keeps it small.
    static constexpr double kAvatarQuality = 0.2;
};
