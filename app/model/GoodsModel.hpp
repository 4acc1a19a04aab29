#pragma once
// A goods item (painting, original or video), also a goods line of an order or refund.

#include "app/QivCore/BaseModel.hpp"
#include "app/model/ModelForward.hpp"

// Declared early because other records nest it; its fields come with its own
// operations.
class GoodsModel : public BaseModel {
public:
    KOVI_RECORD_CLASS(GoodsModel)
};
