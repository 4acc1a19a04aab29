/*
 * Lists the members of a goods specification that form its record field table.
 */
#include "app/model/SpecModel.hpp"

KOVI_RECORD_FIELDS(SpecModel, sp_id, sp_name, spec_name, sp_sort, class_id, class_name, sp_value_id,
                   sp_value_name, spec_value_name, gc_id, store_id, sp_value_color, sp_value_sort, color,
                   size, goods_price, goods_storage)
