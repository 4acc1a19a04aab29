/*
 * Accepts a goods class only when its pointer is set, tested first, and namedWithId passes its
 * fields.
 */
#include "app/model/GoodsClassLogic.hpp"

#include "app/model/GoodsClassModel.hpp"

bool GoodsClassLogic::checkGoodsClassModel(const GoodsClassModelPtr& goodsClass) {
    return goodsClass && namedWithId(goodsClass->gc_name, goodsClass->gc_id, "后台传回非法GoodsClassModel，gc_name为空",
                                     "后台传回非法GoodsClassModel，gc_id必须大于0");
}
