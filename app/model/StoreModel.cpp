/*
 * Adds up store freights and sends the store requests: edit, search by area, goods of one store,
 * and store info by key. Each request gathers its arguments into one parameter object, names an
 * act and an op, and hands the caller's blocks to QivOperation, where recordOf or listOf turns the
 * reply into models. freightSum makes no request; it works on the freight_list the record already
 * holds.
 */
#include "app/model/StoreModel.hpp"

#include "app/QivCore/QivApi.hpp"
#include "app/model/CartModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "platform/base/Log.hpp"
#include "platform/gfx/Image.hpp"

KOVI_RECORD_FIELDS(StoreModel, store_id, store_name, member_nick, member_id, member_name, store_address,
                   store_avatar, member_avatar, areaid_1, areaid_2, areaid_3, goods_distance, store_salenum,
                   store_longitude, store_latitude, store_goods_total, goods_sum, goods_commonname, cart_list,
                   mansong_rule_list, freight_list, store_freight)

base::Result<Money> StoreModel::freightSum() const {
    // Returned at its starting value when the list is empty or holds only null entries, so such a
    // record gives a total and not an error.
    Money total;
    for (std::size_t i = 0; i < freight_list.size(); ++i) {
        // A null entry adds nothing but still counts in the position the error names.
        if (!freight_list[i]) continue;
        const auto& freight = freight_list[i]->store_freight;
        if (!freight) {
            // The position is counted from 1 for the reader: with a null entry first and a store
            // without an amount second, i is 1 and the text names store 2. The first such store
            // ends the sum, so no partial total gets out.
            return base::Error{"运费金额不正确：第" + std::to_string(i + 1) + "家店铺", Money::kBadAmount};
        }
        // The check above has ruled out an absent amount, which the dereference relies on.
        // Freights of 12.50 and 8 bring the total to 20.50.
        total += *freight;
    }
    return total;
}

namespace {

// A coordinate of 0 means "not located" to the server, sent as a bare "0".
std::string coordinateParam(double value) { return value == 0 ? std::string("0") : paramReal(value); }

}  // namespace

void StoreModel::EditStoreWithkey(const std::string& key, const std::shared_ptr<gfx::Image>& store_avatar,
                                  const std::string& store_name, double store_longitude,
                                  double store_latitude, const std::string& area1_name,
                                  const std::string& area2_name, const std::string& area3_name,
                                  const std::string& store_address, QivStartBlock startBlock,
                                  QivProgressBlock uploadProgressBlock,
                                  QivRecordBlock<StoreModel> successBlock, QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    paras["store_name"] = store_name;
    // Each coordinate is judged by itself, so a zero longitude goes as "0" even beside a nonzero
    // latitude.
    paras["store_longitude"] = coordinateParam(store_longitude);
    paras["store_latitude"] = coordinateParam(store_latitude);
    // The areas are sent by name, while the record itself holds area ids.
    paras["area1_name"] = area1_name;
    paras["area2_name"] = area2_name;
    paras["area3_name"] = area3_name;
    paras["store_address"] = store_address;

    auto files = std::make_shared<QivNetWorkerUpFiles>();
    // A failed encoding does not stop the edit: the request goes out with its text fields and no
    // avatar part. The part must be added before files is moved into the upload below.
    if (!files->appendJPEGImage(store_avatar, "store_avatar", "store_avatar.jpg", kAvatarQuality)) {
        base::logWarning("store avatar could not be encoded; the store edit goes without it");
    }
    QivOperation::UpLoad(QivApi::act::member_index, QivApi::op::store_edit, paras, std::move(files),
                         std::move(startBlock), std::move(uploadProgressBlock),
                         QivOperation::recordOf<StoreModel>(std::move(successBlock)), std::move(faileBlock),
                         QivFailureCode::State);
}

void StoreModel::SearchStoresListWitharea_id(int area_id, const std::string& key_words, float longitude,
                                             float latitude, float /*distance*/, int sort_id, int page,
                                             QivStartBlock startBlock, QivListBlock<StoreModel> successBlock,
                                             QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["area_id"] = paramInt(area_id);
    // Without a located longitude the server searches by area alone.
    if (longitude != 0) {
        // The longitude decides for both, so the pair is sent whole or not at all: at longitude 0
        // a nonzero latitude is left out too.
        paras["longitude"] = paramReal(longitude);
        paras["latitude"] = paramReal(latitude);
    }
    paras["key_words"] = key_words;
    paras["sort_id"] = paramInt(sort_id);
    paras["page"] = paramInt(page);
    // No failure code kind is named, so QivOperation's default applies, unlike the goods search
    // below.
    QivOperation::GET(QivApi::act::goods, QivApi::op::Searchstoreslist, paras, std::move(startBlock),
                      QivOperation::listOf<StoreModel>(std::move(successBlock)), std::move(faileBlock));
}

void StoreModel::SearchStoresListWithstore_id(int store_id, int gc_id, const std::string& key_words,
                                              float longitude, float latitude, float /*distance*/,
                                              int sort_id, int page, QivStartBlock startBlock,
                                              QivListBlock<GoodsModel> successBlock,
                                              QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["store_id"] = paramInt(store_id);
    paras["gc_id"] = paramInt(gc_id);
    // Unlike the area search, this one sends both coordinates in every case, zero included.
    paras["longitude"] = paramReal(longitude);
    paras["latitude"] = paramReal(latitude);
    paras["key_words"] = key_words;
    paras["sort_id"] = paramInt(sort_id);
    paras["page"] = paramInt(page);
    // The reply is read as goods, so the list is built of GoodsModel records although the call
    // belongs to the store.
    QivOperation::GET(QivApi::act::goods, QivApi::op::storeGoodslist, paras, std::move(startBlock),
                      QivOperation::listOf<GoodsModel>(std::move(successBlock)), std::move(faileBlock),
                      QivFailureCode::State);
}

void StoreModel::getStore_InfoWithKey(const std::string& key, QivStartBlock startBlock,
                                      QivRecordBlock<StoreModel> successBlock, QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    // The reply is one store, hence recordOf and not listOf.
    QivOperation::POST(QivApi::act::member_index, QivApi::op::store_info, paras, std::move(startBlock),
                       QivOperation::recordOf<StoreModel>(std::move(successBlock)), std::move(faileBlock));
}
