#pragma once
// A goods specification: one choice of size, colour or edition with its price
// and stock, as cart, order and refund lines show it.

#include <string>

#include "app/QivCore/BaseModel.hpp"
#include "app/foundation/Money.hpp"
#include "app/model/ModelForward.hpp"

class SpecModel : public BaseModel {
  public:
    int sp_id = 0;
    std::string sp_name;
    // The name lines show: "  <spec_name> <spec_value_name>" on cart lines,
    // "<spec_name>:<spec_value_name>" on order and refund cells.
    std::string spec_name;
    int sp_sort = 0;
    int class_id = 0;
    std::string class_name;
    int sp_value_id = 0;
    std::string sp_value_name;
    std::string spec_value_name;
    int gc_id = 0;
    int store_id = 0;
    std::string sp_value_color;
    int sp_value_sort = 0;
    std::string color;
    std::string size;
    Money goods_price;
    int goods_storage = 0;

    KOVI_RECORD_CLASS(SpecModel)
};
