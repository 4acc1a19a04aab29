#pragma once
// The record check of a goods: a goods_name, and a goods_id above 0.

#include "app/model/BaseLogic.hpp"
#include "app/model/ModelForward.hpp"

class GoodsLogic : public BaseLogic {
public:
    static bool checkGoodsModel(const GoodsModelPtr& goods);
};
