#pragma once
// The record check of a goods class: a gc_name, and a gc_id above 0.

#include "app/model/BaseLogic.hpp"
#include "app/model/ModelForward.hpp"

class GoodsClassLogic : public BaseLogic {
public:
    static bool checkGoodsClassModel(const GoodsClassModelPtr& goodsClass);
};
