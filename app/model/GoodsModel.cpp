#include "app/model/GoodsModel.hpp"

KOVI_RECORD_FIELDS(GoodsModel)
