/*
 * Issues four independent GET requests and passes the records in each reply to the caller's block.
 * The link record's own three fields play no part in them: replies are read as GoodsModel, or as
 * ActivityModel for the list of exhibitions. Nothing is kept between calls, so they can be made in
 * any order.
 */
#include "app/model/GoodsExhibitionModel.hpp"

#include "app/QivCore/QivApi.hpp"
#include "app/model/ActivityModel.hpp"
#include "app/model/GoodsModel.hpp"

KOVI_RECORD_FIELDS(GoodsExhibitionModel, id, goods_id, exhibition_id)

namespace {

// Shared by the painting and video lists, whose requests differ only in act and op. The values are
// passed on unchecked, so a valid curpage is up to the caller.
base::Value classPage(int gc_id, int gc_sort, int curpage) {
    return {{"gc_id", paramInt(gc_id)}, {"gc_sort", paramInt(gc_sort)}, {"curpage", paramInt(curpage)}};
}

}  // namespace

void GoodsExhibitionModel::exhibition_goodslistWithactivity_id(int activity_id, QivStartBlock startBlock,
                                                               QivListBlock<GoodsModel> successBlock,
                                                               QivFaileBlock faileBlock) {
    // The last argument is given in all four requests; without it a refusal would be reported
    // under the default failure code.
    QivOperation::GET(QivApi::act::exhibition, QivApi::op::exhibition_goodslist,
                      {{"activity_id", paramInt(activity_id)}}, std::move(startBlock),
                      QivOperation::listOf<GoodsModel>(std::move(successBlock)), std::move(faileBlock),
                      QivFailureCode::State);
}

void GoodsExhibitionModel::exhibition_listWithtype(int type, QivStartBlock startBlock,
                                                   QivListBlock<ActivityModel> successBlock,
                                                   QivFaileBlock faileBlock) {
    // type is not checked against the two known values; another number is sent as it is.
    QivOperation::GET(QivApi::act::exhibition, QivApi::op::exhibition_list, {{"type", paramInt(type)}},
                      std::move(startBlock), QivOperation::listOf<ActivityModel>(std::move(successBlock)),
                      std::move(faileBlock), QivFailureCode::State);
}

void GoodsExhibitionModel::paintings_listWithgc_id(int gc_id, int gc_sort, int curpage,
                                                   QivStartBlock startBlock,
                                                   QivListBlock<GoodsModel> successBlock,
                                                   QivFaileBlock faileBlock) {
    QivOperation::GET(QivApi::act::paintings, QivApi::op::paintings_list, classPage(gc_id, gc_sort, curpage),
                      std::move(startBlock), QivOperation::listOf<GoodsModel>(std::move(successBlock)),
                      std::move(faileBlock), QivFailureCode::State);
}

void GoodsExhibitionModel::videos_listWithgc_id(int gc_id, int gc_sort, int curpage, QivStartBlock startBlock,
                                                QivListBlock<GoodsModel> successBlock,
                                                QivFaileBlock faileBlock) {
    // Videos are read into the same GoodsModel as paintings, so one list screen can take either.
    QivOperation::GET(QivApi::act::videos, QivApi::op::videos_list, classPage(gc_id, gc_sort, curpage),
                      std::move(startBlock), QivOperation::listOf<GoodsModel>(std::move(successBlock)),
                      std::move(faileBlock), QivFailureCode::State);
}
