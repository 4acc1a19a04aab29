#pragma once
// A goods item of the marketplace (painting, original or video). The same record
// is the goods line of an order or refund, the goods of an art-circle post, a
// member's works and the home page's goods. Prices are in yuan.

#include <memory>
#include <string>
#include <vector>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/foundation/Money.hpp"
#include "app/model/ModelForward.hpp"

namespace gfx {
class Image;
}

class GoodsModel : public BaseModel {
  public:
    using Images = std::vector<std::shared_ptr<gfx::Image>>;

    int goods_commonid = 0;
    int goods_id = 0;
    std::string goods_name;
    std::string goods_jingle;
    int gc_id = 0;
    // 1 painting, 2 video, 3 original.
    int gc_id_1 = 0;
    int gc_id_2 = 0;
    int gc_id_3 = 0;
    std::string gc_name;
    int store_id = 0;
    std::string store_name;
    SpecModelList spec_name;
    std::string spec_value;
    int brand_id = 0;
    std::string brand_name;
    int type_id = 0;
    std::string goods_image;
    std::string goods_image_url;
    std::string goods_attr;
    std::string goods_body;
    std::string mobile_body;
    int goods_salenum = 0;
    int goods_state = 0;
    std::string goods_stateremark;
    int goods_verify = 0;
    std::string goods_verifyremark;
    int goods_lock = 0;
    std::string goods_addtime;
    std::string goods_edittime;
    std::string goods_selltime;
    std::string goods_specname;
    Money goods_price;
    Money goods_promotion_price;
    Money goods_marketprice;
    Money goods_costprice;
    float goods_discount = 0;
    std::string goods_serial;
    int goods_storage = 0;
    int goods_storage_alarm = 0;
    int transport_id = 0;
    std::string transport_title;
    int goods_commend = 0;
    Money goods_freight;
    int goods_vat = 0;
    int areaid_1 = 0;
    int areaid_2 = 0;
    std::string goods_stcids;
    int plateid_top = 0;
    int plateid_bottom = 0;
    int is_virtual = 0;
    int virtual_indate = 0;
    int virtual_limit = 0;
    int virtual_invalid_refund = 0;
    int is_fcode = 0;
    int is_appoint = 0;
    int appoint_satedate = 0;
    int is_presell = 0;
    int presell_deliverdate = 0;
    bool is_own_shop = false;
    int goods_unlock_time = 0;
    std::string goods_realUrl;
    std::string goods_video_time;
    int download_counts = 0;
    std::string activity_detail_sort;
    std::string goods_size;
    std::string goods_material;
    int presell_days = 0;
    int evaluation_good_star = 0;
    int evaluation_count = 0;
    double goods_image_height = 0;
    double goods_image_width = 0;
    std::string member_nick;
    int goods_bad_count = 0;
    int goods_praise_count = 0;
    int goods_praise_num = 0;
    int goods_despise_num = 0;
    int goods_share_num = 0;
    int goods_transpond_num = 0;
    // "2天05:10:00" before a presale opens; empty when the goods is not on presale.
    std::string time_tobegin;
    GoodsModelPtr goods_info;
    std::vector<base::Value> spec_image;
    MemberModelPtr store_info;
    MemberModelPtr seller_info;
    int fav_id = 0;
    SpecModelPtr goods_spec;
    // Picture addresses (texts); the first is the share image.
    std::vector<base::Value> images;
    EvaluationModelList evaluations;
    std::string image_240_url;
    std::string goods_num;
    MemberModelPtr member_info;
    GoodsModelList goods_images;
    EvaluationModelList goods_evaluate_info;
    int is_buy = 0;
    bool is_favorites = false;
    // 1 praised, 0 despised.
    int praise_state = 0;
    std::string share_goods;
    bool selected = false;

    KOVI_RECORD_CLASS(GoodsModel)

    // --- The three details: same parameters, act and op per kind of goods.
    static void art_clothes_infoWithgoods_id(int goods_id, int member_id, QivStartBlock startBlock,
                                             QivRecordBlock<GoodsModel> successBlock,
                                             QivFaileBlock faileBlock);
    static void paintings_infoWithgoods_id(int goods_id, int member_id, QivStartBlock startBlock,
                                           QivRecordBlock<GoodsModel> successBlock, QivFaileBlock faileBlock);
    static void videos_infoWithgoods_id(int goods_id, int member_id, QivStartBlock startBlock,
                                        QivRecordBlock<GoodsModel> successBlock, QivFaileBlock faileBlock);

    // --- Lists and searches.
    static void art_clothes_listWithgc_id(int gc_id, int gc_sort, int curpage, QivStartBlock startBlock,
                                          QivListBlock<GoodsModel> successBlock, QivFaileBlock faileBlock);
    // Dates are Unix seconds as text; an empty text (no date chosen) is left out.
    static void search_goods_listWithkey_words(const std::string& key_words, int gc_id, Money goods_price_low,
                                               Money goods_price_up, int city_id,
                                               const std::string& time_begin, const std::string& time_end,
                                               int sort_id, int curpage, QivStartBlock startBlock,
                                               QivListBlock<GoodsModel> successBlock,
                                               QivFaileBlock faileBlock);
    // The same search for exhibitions: no price range and no city.
    static void search_activity_listWithkey_words(const std::string& key_words, int gc_id,
                                                  const std::string& time_begin, const std::string& time_end,
                                                  int sort_id, int curpage, QivStartBlock startBlock,
                                                  QivListBlock<ActivityModel> successBlock,
                                                  QivFaileBlock faileBlock);

    // --- The seller's goods on sale. `type`: 1 in review, 2 on sale, 3 sold, 4 off the shelf.
    static void member_onsell_paintingsWithkey(const std::string& key, int type, int curpage,
                                               QivStartBlock startBlock,
                                               QivListBlock<GoodsModel> successBlock,
                                               QivFaileBlock faileBlock);
    static void member_onsell_videosWithkey(const std::string& key, int type, int curpage,
                                            QivStartBlock startBlock, QivListBlock<GoodsModel> successBlock,
                                            QivFaileBlock faileBlock);
    static void member_onsell_clothesWithkey(const std::string& key, int type, int curpage,
                                             QivStartBlock startBlock, QivListBlock<GoodsModel> successBlock,
                                             QivFaileBlock faileBlock);
    // `goods_id`: one id, or several joined by "," ("12,34,56").
    static void member_toexamine_delWithkey(const std::string& key, const std::string& goods_id,
                                            QivStartBlock startBlock, QivTextBlock successBlock,
                                            QivFaileBlock faileBlock);
    static void member_pulloff_shelvesWithkey(const std::string& key, const std::string& goods_id,
                                              QivStartBlock startBlock, QivTextBlock successBlock,
                                              QivFaileBlock faileBlock);
    static void member_pullon_shelvesWithkey(const std::string& key, const std::string& goods_id,
                                             QivStartBlock startBlock, QivTextBlock successBlock,
                                             QivFaileBlock faileBlock);
    static void member_toexamine_editWithkey(const std::string& key, const GoodsModelPtr& newGoods,
                                             QivStartBlock startBlock, QivTextBlock successBlock,
                                             QivFaileBlock faileBlock);
    static void member_videos_editWithkey(const std::string& key, const GoodsModelPtr& newGoods,
                                          QivStartBlock startBlock, QivTextBlock successBlock,
                                          QivFaileBlock faileBlock);
    static void member_clothes_addstorageWithkey(const std::string& key, int goods_id, int goods_storage,
                                                 QivStartBlock startBlock, QivTextBlock successBlock,
                                                 QivFaileBlock faileBlock);

    // --- Publishing uploads. Progress runs on the network thread; a refusal
    // carries the reply's state as its code.
    static void member_paintings_addWithkey(const std::string& key, const GoodsModelPtr& newGoods,
                                            int presell_days, const Images& imagesArray,
                                            QivStartBlock startBlock, QivProgressBlock uploadProgressBlock,
                                            QivTextBlock successBlock, QivFaileBlock faileBlock);
    // `video` is the path of the movie file.
    static void member_videos_addWithkey(const std::string& key, const GoodsModelPtr& newGoods,
                                         const std::string& video, const Images& imagesArray,
                                         QivStartBlock startBlock, QivProgressBlock uploadProgressBlock,
                                         QivTextBlock successBlock, QivFaileBlock faileBlock);
    static void member_clothes_addWithkey(const std::string& key, const GoodsModelPtr& newGoods,
                                          const SpecModelList& spec, const Images& imagesArray,
                                          QivStartBlock startBlock, QivProgressBlock uploadProgressBlock,
                                          QivTextBlock successBlock, QivFaileBlock faileBlock);
    // Success gets the address of the uploaded video. The file is read as it is
    // sent; one that cannot be opened goes as an empty part, for the server to refuse.
    static void uploadVide(const std::string& key, const std::string& video, QivStartBlock startBlock,
                           QivProgressBlock uploadProgressBlock, QivTextBlock successBlock,
                           QivFaileBlock faileBlock);

    // --- The member's own actions on goods.
    // The member's downloaded videos.
    static void member_download_videosWithkey(const std::string& key, QivStartBlock startBlock,
                                              QivListBlock<GoodsModel> successBlock,
                                              QivFaileBlock faileBlock);
    // Forwards the goods into the member's art circle.
    static void member_traces_goodsWithkey(const std::string& key, int goods_id, QivStartBlock startBlock,
                                           QivTextBlock successBlock, QivFaileBlock faileBlock);
    // `is_praise`: 1 praise, 0 despise.
    static void member_attitudesWithkey(const std::string& key, int goods_id, int is_praise,
                                        QivStartBlock startBlock, QivTextBlock successBlock,
                                        QivFaileBlock faileBlock);
    static void member_shareWithgoods_id(int goods_id, QivStartBlock startBlock, QivTextBlock successBlock,
                                         QivFaileBlock faileBlock);
    static void getShareUrl(QivStartBlock startBlock, QivRecordBlock<SystemModel> successBlock,
                            QivFaileBlock faileBlock);
};
