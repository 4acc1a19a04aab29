/*
 * Adds, removes and lists a member's collected goods, each by POST with the session key among the
 * parameters. Add and remove answer success with a fixed sentence and the list yields goods
 * records, so the fields declared for this class fill none of these replies.
 */
#include "app/model/FavoritesModel.hpp"

#include "app/QivCore/QivApi.hpp"
#include "app/model/GoodsModel.hpp"

KOVI_RECORD_FIELDS(FavoritesModel, member_id, fav_id, fav_type, fav_time)

void FavoritesModel::addFavoriteWithKey(const std::string& key, int goods_id, QivStartBlock startBlock,
                                        QivTextBlock successBlock, QivFaileBlock faileBlock) {
    base::Value paras = {{"key", key}, {"goods_id", paramInt(goods_id)}};
    QivOperation::POST(QivApi::act::member_favorites, QivApi::op::favorites_add, paras, std::move(startBlock),
                       QivOperation::fixedText("添加收藏成功", std::move(successBlock)),
                       std::move(faileBlock));
}

void FavoritesModel::removeFavoriteWithKey(const std::string& key, const std::string& goods_id,
                                           QivStartBlock startBlock, QivTextBlock successBlock,
                                           QivFaileBlock faileBlock) {
    // goods_id is already text and goes out as given, so "7,9" removes two goods in one request;
    // adding takes a single number instead.
    base::Value paras = {{"key", key}, {"goods_id", goods_id}};
    QivOperation::POST(QivApi::act::member_favorites, QivApi::op::favorites_del, paras, std::move(startBlock),
                       QivOperation::fixedText("删除收藏成功", std::move(successBlock)),
                       std::move(faileBlock));
}

void FavoritesModel::getFavoritesListWithKey(const std::string& key, int curpage, QivStartBlock startBlock,
                                             QivListBlock<GoodsModel> successBlock,
                                             QivFaileBlock faileBlock) {
    // The key makes this list the member's own; the caller advances curpage itself, as no position
    // is kept here.
    base::Value paras = {{"key", key}, {"curpage", paramInt(curpage)}};
    QivOperation::POST(QivApi::act::member_favorites, QivApi::op::favorites_list, paras,
                       std::move(startBlock), QivOperation::listOf<GoodsModel>(std::move(successBlock)),
                       std::move(faileBlock));
}
