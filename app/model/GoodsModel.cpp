/*
 * Builds the server requests about goods and hands them to QivOperation, which reports back
 * through the caller's blocks. Nothing is kept between calls: a record serves as input to an edit
 * or a publishing upload, or as the type a reply is read into. Methods that take a key go by POST
 * or as an upload, the others by GET. Requests that differ in little share a helper: detailParas
 * for details, onSaleList and goodsIdsAction for the seller's goods, publishParas and
 * publishUpload for publishing.
 */
#include "app/model/GoodsModel.hpp"

#include <utility>

#include "app/QivCore/QivApi.hpp"
#include "app/model/ActivityModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/EvaluationModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SpecModel.hpp"
#include "app/model/SystemModel.hpp"
#include "platform/base/Files.hpp"
#include "platform/base/Log.hpp"

// Declaration order is the order of genPostPara and of the publishing uploads.
KOVI_RECORD_FIELDS(GoodsModel,
                   goods_commonid, goods_id, goods_name, goods_jingle, gc_id, gc_id_1, gc_id_2, gc_id_3, gc_name,
                   store_id, store_name, spec_name, spec_value, brand_id, brand_name, type_id, goods_image,
                   goods_image_url, goods_attr, goods_body, mobile_body, goods_salenum, goods_state, goods_stateremark,
                   goods_verify, goods_verifyremark, goods_lock, goods_addtime, goods_edittime, goods_selltime,
                   goods_specname, goods_price, goods_promotion_price, goods_marketprice, goods_costprice,
                   goods_discount, goods_serial, goods_storage, goods_storage_alarm, transport_id, transport_title,
                   goods_commend, goods_freight, goods_vat, areaid_1, areaid_2, goods_stcids, plateid_top,
                   plateid_bottom, is_virtual, virtual_indate, virtual_limit, virtual_invalid_refund, is_fcode,
                   is_appoint, appoint_satedate, is_presell, presell_deliverdate, is_own_shop, goods_unlock_time,
                   goods_realUrl, goods_video_time, download_counts, activity_detail_sort, goods_size, goods_material,
                   presell_days, evaluation_good_star, evaluation_count, goods_image_height, goods_image_width,
                   member_nick, goods_bad_count, goods_praise_count, goods_praise_num, goods_despise_num,
                   goods_share_num, goods_transpond_num, time_tobegin, goods_info, spec_image, store_info, seller_info,
                   fav_id, goods_spec, images, evaluations, image_240_url, goods_num, member_info, goods_images,
                   goods_evaluate_info, is_buy, is_favorites, praise_state, share_goods, selected)

// Details, lists and searches.

namespace {

// The server tells the member's own marks (favorited, praised, bought) by the
// session key, never by the member_id it is sent.
base::Value detailParas(int goods_id, int member_id) {
    // member_id is sent whether or not anyone is logged in, so the two parameters are the same for
    // a guest and a member.
    base::Value paras = {{"goods_id", paramInt(goods_id)}, {"member_id", paramInt(member_id)}};
    // For a guest the key entry is left out altogether, not sent empty. The login state is read at
    // the moment of the call, so details fetched before a login have to be fetched again to show
    // the member's marks.
    if (DataStore::isLogin()) paras["key"] = DataStore::curMemberKey();
    return paras;
}

// An absent record reads as a new one, as a message to nothing would.
const GoodsModel& orNew(const GoodsModelPtr& goods) {
    // One blank record serves every call and is made the first time this runs. It is returned as
    // const, which keeps a caller from writing into it and so changing what later calls read as a
    // new record. When goods is set, the reference is into the caller's record and is good only
    // while that record lives.
    static const GoodsModelPtr blank = makeRecord<GoodsModel>();
    return goods ? *goods : *blank;
}

// The whole file at `path`. A file that cannot be read goes as an empty part, so
// the server's refusal, not a silent stop, tells the seller.
std::string videoBytes(const std::string& path) {
    // The read happens here, on the calling thread and before the upload starts, and holds the
    // whole movie in memory. uploadVide avoids both by handing over the path.
    auto bytes = base::Files::read(path);
    if (!bytes) {
        // The log line leaves out the path; the caller gets no sign of the failure other than the
        // server's answer.
        base::logWarning("video to upload could not be read; sending an empty part");
        return {};
    }
    // The dereferenced value is not a local that return would move by itself, so without std::move
    // the whole movie would be copied.
    return std::move(*bytes);
}

// One page of one tab of the seller's goods on sale.
void onSaleList(std::string_view op, const std::string& key, int type, int curpage, QivStartBlock startBlock,
                QivListBlock<GoodsModel> successBlock, QivFaileBlock faileBlock) {
    // type picks the tab and curpage the page. Both are sent as given, so the range is the
    // caller's to keep.
    base::Value paras = {{"key", key}, {"type", paramInt(type)}, {"curpage", paramInt(curpage)}};
    // The three lists differ only in op; act, parameters and record type are the same for
    // paintings, videos and clothes.
    QivOperation::POST(QivApi::act::member_onsell, op, paras, std::move(startBlock),
                       QivOperation::listOf<GoodsModel>(std::move(successBlock)), std::move(faileBlock));
}

// A batch action of the seller on goods ids joined by ",".
void goodsIdsAction(std::string_view op, const std::string& key, const std::string& goods_id,
                    QivStartBlock startBlock, QivTextBlock successBlock, QivFaileBlock faileBlock) {
    // goods_id is text because it can hold several ids: goods 12 and 15 go as "12,15" in one
    // request. The text is not split or checked here, so an empty selection would still be sent
    // and has to be stopped by the caller.
    QivOperation::POST(QivApi::act::member_onsell, op, {{"key", key}, {"goods_id", goods_id}},
                       std::move(startBlock), QivOperation::datasText(std::move(successBlock)),
                       std::move(faileBlock));
}

// The record's own fields, then the named ones that every publishing upload sets.
base::Value publishParas(const GoodsModel& g, const std::string& key) {
    // This has to come first, since it creates the parameters the lines below write into. A name
    // set afterwards replaces the record's own entry, so the later value is the one sent.
    base::Value paras = g.genPostPara();
    // key is not a field of the record, so genPostPara cannot supply it and the upload would go
    // out without the seller's session.
    paras["key"] = key;
    paras["gc_id"] = paramInt(g.gc_id);
    paras["goods_name"] = g.goods_name;
    paras["goods_jingle"] = g.goods_jingle;
    return paras;
}

// Common end of the three publishing uploads. paras and files have to be complete by now, as
// nothing is added to them afterwards. The blocks are moved along, so the caller's copies are not
// to be used after the call.
void publishUpload(std::string_view op, const base::Value& paras, std::shared_ptr<QivNetWorkerUpFiles> files,
                   QivStartBlock startBlock, QivProgressBlock uploadProgressBlock, QivTextBlock successBlock,
                   QivFaileBlock faileBlock) {
    QivOperation::UpLoad(QivApi::act::member_onsell, op, paras, std::move(files), std::move(startBlock),
                         std::move(uploadProgressBlock), QivOperation::datasText(std::move(successBlock)),
                         std::move(faileBlock));
}

}  // namespace

// This and the two methods below share their parameters and reply type and differ only in act and
// op. Asking with the wrong one for a goods sends its id to another kind's operation, so the
// caller has to know whether it is a painting, a video or another goods.
void GoodsModel::art_clothes_infoWithgoods_id(int goods_id, int member_id, QivStartBlock startBlock,
                                              QivRecordBlock<GoodsModel> successBlock,
                                              QivFaileBlock faileBlock) {
    QivOperation::GET(QivApi::act::goods, QivApi::op::goods_info, detailParas(goods_id, member_id),
                      std::move(startBlock), QivOperation::recordOf<GoodsModel>(std::move(successBlock)),
                      std::move(faileBlock));
}

void GoodsModel::paintings_infoWithgoods_id(int goods_id, int member_id, QivStartBlock startBlock,
                                            QivRecordBlock<GoodsModel> successBlock,
                                            QivFaileBlock faileBlock) {
    QivOperation::GET(QivApi::act::paintings, QivApi::op::paintings_info, detailParas(goods_id, member_id),
                      std::move(startBlock), QivOperation::recordOf<GoodsModel>(std::move(successBlock)),
                      std::move(faileBlock));
}

void GoodsModel::videos_infoWithgoods_id(int goods_id, int member_id, QivStartBlock startBlock,
                                         QivRecordBlock<GoodsModel> successBlock, QivFaileBlock faileBlock) {
    QivOperation::GET(QivApi::act::videos, QivApi::op::videos_info, detailParas(goods_id, member_id),
                      std::move(startBlock), QivOperation::recordOf<GoodsModel>(std::move(successBlock)),
                      std::move(faileBlock));
}

// Sends the same three parameters as the painting and video lists of GoodsExhibitionModel, but
// names no failure code, so a refusal is reported under the default one rather than the reply's
// state.
void GoodsModel::art_clothes_listWithgc_id(int gc_id, int gc_sort, int curpage, QivStartBlock startBlock,
                                           QivListBlock<GoodsModel> successBlock, QivFaileBlock faileBlock) {
    base::Value paras = {
        {"gc_id", paramInt(gc_id)}, {"gc_sort", paramInt(gc_sort)}, {"curpage", paramInt(curpage)}};
    QivOperation::GET(QivApi::act::art_clothes, QivApi::op::art_clothes_list, paras, std::move(startBlock),
                      QivOperation::listOf<GoodsModel>(std::move(successBlock)), std::move(faileBlock));
}

// Every criterion is sent, even one that is zero or empty; none is dropped here to mean "not
// chosen". The caller therefore passes the value that the server reads as no limit.
void GoodsModel::search_goods_listWithkey_words(const std::string& key_words, int gc_id,
                                                Money goods_price_low, Money goods_price_up, int city_id,
                                                const std::string& time_begin, const std::string& time_end,
                                                int sort_id, int curpage, QivStartBlock startBlock,
                                                QivListBlock<GoodsModel> successBlock,
                                                QivFaileBlock faileBlock) {
    base::Value paras = {{"key_words", key_words},
                         {"gc_id", paramInt(gc_id)},
                         {"goods_price_low", goods_price_low.paramText()},
                         {"goods_price_up", goods_price_up.paramText()},
                         {"city_id", paramInt(city_id)},
                         {"time_begin", time_begin},
                         {"time_end", time_end},
                         {"sort_id", paramInt(sort_id)},
                         {"curpage", paramInt(curpage)}};
    QivOperation::GET(QivApi::act::home_page, QivApi::op::search_goods_list, paras, std::move(startBlock),
                      QivOperation::listOf<GoodsModel>(std::move(successBlock)), std::move(faileBlock));
}

// Goes to the same act and op as the goods search, but sends no price range and no city, and reads
// the reply as activities. Nothing here looks at gc_id, so choosing between the two searches is
// the caller's task.
void GoodsModel::search_activity_listWithkey_words(const std::string& key_words, int gc_id,
                                                   const std::string& time_begin, const std::string& time_end,
                                                   int sort_id, int curpage, QivStartBlock startBlock,
                                                   QivListBlock<ActivityModel> successBlock,
                                                   QivFaileBlock faileBlock) {
    base::Value paras = {{"key_words", key_words},       {"gc_id", paramInt(gc_id)},
                         {"time_begin", time_begin},     {"time_end", time_end},
                         {"sort_id", paramInt(sort_id)}, {"curpage", paramInt(curpage)}};
    QivOperation::GET(QivApi::act::home_page, QivApi::op::search_goods_list, paras, std::move(startBlock),
                      QivOperation::listOf<ActivityModel>(std::move(successBlock)), std::move(faileBlock));
}

// The seller's goods on sale.

void GoodsModel::member_onsell_paintingsWithkey(const std::string& key, int type, int curpage,
                                                QivStartBlock startBlock,
                                                QivListBlock<GoodsModel> successBlock,
                                                QivFaileBlock faileBlock) {
    // Only the op tells the server which kind of goods to list; the key tells it whose.
    onSaleList(QivApi::op::member_onsell_paintings, key, type, curpage, std::move(startBlock),
               std::move(successBlock), std::move(faileBlock));
}

void GoodsModel::member_onsell_videosWithkey(const std::string& key, int type, int curpage,
                                             QivStartBlock startBlock, QivListBlock<GoodsModel> successBlock,
                                             QivFaileBlock faileBlock) {
    onSaleList(QivApi::op::member_onsell_videos, key, type, curpage, std::move(startBlock),
               std::move(successBlock), std::move(faileBlock));
}

void GoodsModel::member_onsell_clothesWithkey(const std::string& key, int type, int curpage,
                                              QivStartBlock startBlock, QivListBlock<GoodsModel> successBlock,
                                              QivFaileBlock faileBlock) {
    onSaleList(QivApi::op::member_onsell_clothes, key, type, curpage, std::move(startBlock),
               std::move(successBlock), std::move(faileBlock));
}

// Takes ids in the joined form of goodsIdsAction, as do the two shelf actions below. The success
// block receives the reply's text, not the changed goods, so a list on screen has to be updated or
// fetched again by the caller.
void GoodsModel::member_toexamine_delWithkey(const std::string& key, const std::string& goods_id,
                                             QivStartBlock startBlock, QivTextBlock successBlock,
                                             QivFaileBlock faileBlock) {
    goodsIdsAction(QivApi::op::member_toexamine_del, key, goods_id, std::move(startBlock),
                   std::move(successBlock), std::move(faileBlock));
}

void GoodsModel::member_pulloff_shelvesWithkey(const std::string& key, const std::string& goods_id,
                                               QivStartBlock startBlock, QivTextBlock successBlock,
                                               QivFaileBlock faileBlock) {
    goodsIdsAction(QivApi::op::member_pulloff_shelves, key, goods_id, std::move(startBlock),
                   std::move(successBlock), std::move(faileBlock));
}

void GoodsModel::member_pullon_shelvesWithkey(const std::string& key, const std::string& goods_id,
                                              QivStartBlock startBlock, QivTextBlock successBlock,
                                              QivFaileBlock faileBlock) {
    goodsIdsAction(QivApi::op::member_pullon_shelves, key, goods_id, std::move(startBlock),
                   std::move(successBlock), std::move(faileBlock));
}

// Sends the nine parameters named below and not genPostPara, so a change to another field of
// newGoods, such as its pictures, never reaches the server. A new editable field has to be added
// to this list by hand.
void GoodsModel::member_toexamine_editWithkey(const std::string& key, const GoodsModelPtr& newGoods,
                                              QivStartBlock startBlock, QivTextBlock successBlock,
                                              QivFaileBlock faileBlock) {
    // With no record the request still goes out, carrying a new record's values, so the answer
    // comes from the server through the blocks and not from a crash here.
    const GoodsModel& g = orNew(newGoods);
    base::Value paras = {{"key", key},
                         {"goods_id", paramInt(g.goods_id)},
                         {"gc_id", paramInt(g.gc_id)},
                         {"goods_name", g.goods_name},
                         {"goods_size", g.goods_size},
                         {"goods_material", g.goods_material},
                         {"goods_jingle", g.goods_jingle},
                         {"presell_days", paramInt(g.presell_days)},
                         {"goods_price", g.goods_price.paramText()}};
    QivOperation::POST(QivApi::act::member_onsell, QivApi::op::member_toexamine_edit, paras,
                       std::move(startBlock), QivOperation::datasText(std::move(successBlock)),
                       std::move(faileBlock));
}

// The counterpart of member_toexamine_edit for a video: goods_video_time takes the place of size,
// material and presell days, which are not sent. The other parameters are the same, and as there,
// only the fields named here are changed.
void GoodsModel::member_videos_editWithkey(const std::string& key, const GoodsModelPtr& newGoods,
                                           QivStartBlock startBlock, QivTextBlock successBlock,
                                           QivFaileBlock faileBlock) {
    const GoodsModel& g = orNew(newGoods);
    base::Value paras = {{"key", key},
                         {"goods_id", paramInt(g.goods_id)},
                         {"gc_id", paramInt(g.gc_id)},
                         {"goods_name", g.goods_name},
                         {"goods_video_time", g.goods_video_time},
                         {"goods_jingle", g.goods_jingle},
                         {"goods_price", g.goods_price.paramText()}};
    QivOperation::POST(QivApi::act::member_onsell, QivApi::op::member_videos_edit, paras,
                       std::move(startBlock), QivOperation::datasText(std::move(successBlock)),
                       std::move(faileBlock));
}

// Takes one id as a number, unlike the shelf actions with their joined ids, so several goods need
// a call each. goods_storage is passed on as given, with no check for zero or a negative count.
void GoodsModel::member_clothes_addstorageWithkey(const std::string& key, int goods_id, int goods_storage,
                                                  QivStartBlock startBlock, QivTextBlock successBlock,
                                                  QivFaileBlock faileBlock) {
    base::Value paras = {
        {"key", key}, {"goods_id", paramInt(goods_id)}, {"goods_storage", paramInt(goods_storage)}};
    QivOperation::POST(QivApi::act::member_onsell, QivApi::op::member_clothes_addstorage, paras,
                       std::move(startBlock), QivOperation::datasText(std::move(successBlock)),
                       std::move(faileBlock));
}

// The member's own actions on goods.

void GoodsModel::member_download_videosWithkey(const std::string& key, QivStartBlock startBlock,
                                               QivListBlock<GoodsModel> successBlock,
                                               QivFaileBlock faileBlock) {
    // The key is the only parameter: there is no page number, so the caller gets whatever the
    // server puts in one reply and cannot ask for more.
    QivOperation::POST(QivApi::act::member_index, QivApi::op::member_download_videos, {{"key", key}},
                       std::move(startBlock), QivOperation::listOf<GoodsModel>(std::move(successBlock)),
                       std::move(faileBlock));
}

// Needs a member's key, so it is for a logged-in member; the method does not look at the login
// state itself.
void GoodsModel::member_traces_goodsWithkey(const std::string& key, int goods_id, QivStartBlock startBlock,
                                            QivTextBlock successBlock, QivFaileBlock faileBlock) {
    QivOperation::POST(QivApi::act::member_index, QivApi::op::member_traces_goods,
                       {{"key", key}, {"goods_id", paramInt(goods_id)}}, std::move(startBlock),
                       QivOperation::datasText(std::move(successBlock)), std::move(faileBlock));
}

void GoodsModel::member_attitudesWithkey(const std::string& key, int goods_id, int is_praise,
                                         QivStartBlock startBlock, QivTextBlock successBlock,
                                         QivFaileBlock faileBlock) {
    // is_praise is sent as the number given, without a check, and the reply comes back as text.
    // The counts in a GoodsModel the caller already holds are not touched, so a screen showing
    // them has to change them itself.
    base::Value paras = {{"key", key}, {"goods_id", paramInt(goods_id)}, {"is_praise", paramInt(is_praise)}};
    QivOperation::POST(QivApi::act::member_index, QivApi::op::member_attitudes, paras, std::move(startBlock),
                       QivOperation::datasText(std::move(successBlock)), std::move(faileBlock));
}

// Carries no key and no member id, so a guest can share too and the request does not say who
// shared.
void GoodsModel::member_shareWithgoods_id(int goods_id, QivStartBlock startBlock, QivTextBlock successBlock,
                                          QivFaileBlock faileBlock) {
    QivOperation::GET(QivApi::act::goods, QivApi::op::member_share, {{"goods_id", paramInt(goods_id)}},
                      std::move(startBlock), QivOperation::datasText(std::move(successBlock)),
                      std::move(faileBlock));
}

// The reply is read as a SystemModel, not as goods, and the request has no parameters: the result
// does not depend on the goods being shared, so the caller adds whatever names the goods.
void GoodsModel::getShareUrl(QivStartBlock startBlock, QivRecordBlock<SystemModel> successBlock,
                             QivFaileBlock faileBlock) {
    QivOperation::GET(QivApi::act::system, QivApi::op::mb_ios_version, base::Value::object(),
                      std::move(startBlock), QivOperation::recordOf<SystemModel>(std::move(successBlock)),
                      std::move(faileBlock));
}

// Publishing uploads: the record's own parameters first, the named ones set over them.

void GoodsModel::member_paintings_addWithkey(const std::string& key, const GoodsModelPtr& newGoods,
                                             int presell_days, const Images& imagesArray,
                                             QivStartBlock startBlock, QivProgressBlock uploadProgressBlock,
                                             QivTextBlock successBlock, QivFaileBlock faileBlock) {
    // g is only read while this method runs: its values are copied into paras before the upload
    // starts, so the caller may change or drop the record once the call returns.
    const GoodsModel& g = orNew(newGoods);
    base::Value paras = publishParas(g, key);
    paras["goods_size"] = g.goods_size;
    paras["goods_material"] = g.goods_material;
    paras["goods_price"] = g.goods_price.paramText();
    // The argument wins over the record's own presell_days, because it is set after publishParas.
    // With 3 in the record and 7 as the argument, 7 is sent.
    paras["presell_days"] = paramInt(presell_days);
    auto files = std::make_shared<QivNetWorkerUpFiles>();
    // An empty imagesArray is not stopped here; the upload goes out all the same, so asking for at
    // least one picture is the caller's part.
    files->appendJPEGImages(imagesArray);
    publishUpload(QivApi::op::member_paintings_add, paras, files, std::move(startBlock),
                  std::move(uploadProgressBlock), std::move(successBlock), std::move(faileBlock));
}

// Sends pictures and movie in one request, unlike uploadVide, which sends a movie alone.
// presell_days is not set here, so only what genPostPara makes of the record's own value can go
// along.
void GoodsModel::member_videos_addWithkey(const std::string& key, const GoodsModelPtr& newGoods,
                                          const std::string& video, const Images& imagesArray,
                                          QivStartBlock startBlock, QivProgressBlock uploadProgressBlock,
                                          QivTextBlock successBlock, QivFaileBlock faileBlock) {
    const GoodsModel& g = orNew(newGoods);
    base::Value paras = publishParas(g, key);
    // This and the price are set again over the record's own entries, so they go in the form
    // written here, the price as Money's text.
    paras["goods_video_time"] = g.goods_video_time;
    paras["goods_price"] = g.goods_price.paramText();
    auto files = std::make_shared<QivNetWorkerUpFiles>();
    files->appendJPEGImages(imagesArray);
    // The server reads the movie from a part literally named "video/mp4".
    files->appendPartWithFileData(videoBytes(video), "video/mp4", "vvv.mp4");
    // files is shared, so the upload can hold on to the parts after this method has returned and
    // its own pointer is gone.
    publishUpload(QivApi::op::member_videos_add, paras, files, std::move(startBlock),
                  std::move(uploadProgressBlock), std::move(successBlock), std::move(faileBlock));
}

// Clothes are priced and stocked per spec, so the price set by name is the one inside each spec
// entry; the goods' own goods_price is not set again as it is for paintings and videos. An empty
// spec list adds no entries and the upload still goes out.
void GoodsModel::member_clothes_addWithkey(const std::string& key, const GoodsModelPtr& newGoods,
                                           const SpecModelList& spec, const Images& imagesArray,
                                           QivStartBlock startBlock, QivProgressBlock uploadProgressBlock,
                                           QivTextBlock successBlock, QivFaileBlock faileBlock) {
    const GoodsModel& g = orNew(newGoods);
    base::Value paras = publishParas(g, key);
    paras["goods_material"] = g.goods_material;
    // Comes from the record here, while the painting upload takes it as an argument.
    paras["presell_days"] = paramInt(g.presell_days);
    // Spec value 1 is the colour, 7 the size, as the server numbers them.
    for (std::size_t i = 0; i < spec.size(); ++i) {
        // A null entry is skipped but its number is not reused. With three specs of which the
        // second is null, the names sent start with "spec[0]" and "spec[2]", so the numbers can
        // have a gap.
        if (!spec[i]) continue;
        const std::string at = "spec[" + std::to_string(i) + "]";
        // The quotes around the number belong to the parameter's name. For the first spec the
        // colour goes under "spec[0][sp_value]['1']" and the size under "spec[0][sp_value]['7']".
        paras[at + "[sp_value]['1']"] = spec[i]->color;
        paras[at + "[sp_value]['7']"] = spec[i]->size;
        // Price and stock sit directly under the spec's number, not under sp_value, and belong to
        // this one pairing of colour and size: the same shirt in two sizes takes two entries.
        paras[at + "[goods_price]"] = spec[i]->goods_price.paramText();
        paras[at + "[goods_storage]"] = paramInt(spec[i]->goods_storage);
    }
    auto files = std::make_shared<QivNetWorkerUpFiles>();
    files->appendJPEGImages(imagesArray);
    publishUpload(QivApi::op::member_clothes_add, paras, files, std::move(startBlock),
                  std::move(uploadProgressBlock), std::move(successBlock), std::move(faileBlock));
}

// Sends a movie with nothing but the key: no goods id and no record fields, so the request itself
// does not tie the movie to a goods. What the server says about it reaches the caller as the text
// given to successBlock.
void GoodsModel::uploadVide(const std::string& key, const std::string& video, QivStartBlock startBlock,
                            QivProgressBlock uploadProgressBlock, QivTextBlock successBlock,
                            QivFaileBlock faileBlock) {
    auto files = std::make_shared<QivNetWorkerUpFiles>();
    // Streamed from disk: a movie may be far larger than is wise to hold in memory.
    files->appendPartWithFileAtPath(video, "video", "vvv.MOV");
    // Calls UpLoad directly because there is no goods record to build publishing parameters from.
    // The file at the path has to stay in place until one of the end blocks has run, since it is
    // read while the upload is under way.
    QivOperation::UpLoad(QivApi::act::member_onsell, QivApi::op::upload_videos, {{"key", key}}, files,
                         std::move(startBlock), std::move(uploadProgressBlock),
                         QivOperation::datasText(std::move(successBlock)), std::move(faileBlock));
}
