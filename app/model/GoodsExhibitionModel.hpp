#pragma once
// The link of a goods item to an exhibition. Its operations list exhibitions,
// an exhibition's goods and the paintings and videos of a class; each reports a
// refusal with the reply's state as the error code.

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/model/ModelForward.hpp"

class GoodsExhibitionModel : public BaseModel {
  public:
    int id = 0;
    int goods_id = 0;
    int exhibition_id = 0;

    KOVI_RECORD_CLASS(GoodsExhibitionModel)

    static void exhibition_goodslistWithactivity_id(int activity_id, QivStartBlock startBlock,
                                                    QivListBlock<GoodsModel> successBlock,
                                                    QivFaileBlock faileBlock);
    // `type`: 2 current exhibitions, 1 past ones.
    static void exhibition_listWithtype(int type, QivStartBlock startBlock,
                                        QivListBlock<ActivityModel> successBlock, QivFaileBlock faileBlock);
    static void paintings_listWithgc_id(int gc_id, int gc_sort, int curpage, QivStartBlock startBlock,
                                        QivListBlock<GoodsModel> successBlock, QivFaileBlock faileBlock);
    static void videos_listWithgc_id(int gc_id, int gc_sort, int curpage, QivStartBlock startBlock,
                                     QivListBlock<GoodsModel> successBlock, QivFaileBlock faileBlock);
};
