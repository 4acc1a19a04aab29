/*
 * Builds the group's field table by hand, once, because the member `cities` is read from a
 * differently named key.
 */
#include "app/model/CapCitiesGroup.hpp"

#include "app/model/AreaModel.hpp"

const record::FieldTable& CapCitiesGroup::classFieldTable() {
    static const auto table = record::FieldTable::of(KOVI_RECORD_FIELD(CapCitiesGroup, cap),
                                                     KOVI_RECORD_FIELD(CapCitiesGroup, cities))
                                  .withKey("cities", "city");
    return table;
}
