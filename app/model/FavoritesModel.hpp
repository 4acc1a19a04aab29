#pragma once
// A goods item a member has collected, and the member's favorites operations.
// The list answers with goods records, not favorites.

#include <string>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/model/ModelForward.hpp"

class FavoritesModel : public BaseModel {
  public:
    int member_id = 0;
    int fav_id = 0;
    std::string fav_type;
    int fav_time = 0;

    KOVI_RECORD_CLASS(FavoritesModel)

    // Success gets "添加收藏成功".
    static void addFavoriteWithKey(const std::string& key, int goods_id, QivStartBlock startBlock,
                                   QivTextBlock successBlock, QivFaileBlock faileBlock);
    // `goods_id` is one id or several joined by ","; success gets "删除收藏成功".
    static void removeFavoriteWithKey(const std::string& key, const std::string& goods_id,
                                      QivStartBlock startBlock, QivTextBlock successBlock,
                                      QivFaileBlock faileBlock);
    // One page (from 1) of the favorite goods.
    static void getFavoritesListWithKey(const std::string& key, int curpage, QivStartBlock startBlock,
                                        QivListBlock<GoodsModel> successBlock, QivFaileBlock faileBlock);
};
