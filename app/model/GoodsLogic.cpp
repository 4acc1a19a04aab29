/*
 * Tests the pointer before reading the goods, so a null goods is refused without a crash.
 */
#include "app/model/GoodsLogic.hpp"

#include "app/model/GoodsModel.hpp"

bool GoodsLogic::checkGoodsModel(const GoodsModelPtr& goods) {
    return goods && namedWithId(goods->goods_name, goods->goods_id, "后台传回非法GoodsModel，goods_name为空",
                                "后台传回非法GoodsModel，goods_id必须大于0");
}
