#pragma once
// A region: a province, city or district. The class holds the region
// operations: the whole city list (hot cities first) and the children of one
// region.

#include <string>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/model/ModelForward.hpp"

class CapCitiesGroup;

class AreaModel : public BaseModel {
  public:
    int area_id = 0;
    std::string area_name;
    int parent_area_id = 0;
    int area_sort = 0;
    int area_deep = 0;
    std::string area_region;

    KOVI_RECORD_CLASS(AreaModel)

    // Heading of the group put in front of the city list.
    static constexpr std::string_view kHotCitiesCap = "热门城市";

    // The server's groups in its order, after a group of the hot cities it
    // lists. A refusal carries the reply's state as its code.
    static void getAllCities(QivStartBlock startBlock, QivListBlock<CapCitiesGroup> successBlock,
                             QivFaileBlock faileBlock);
    static void getChildAreasWithAreaID(int areaID, QivStartBlock startBlock,
                                        QivListBlock<AreaModel> successBlock, QivFaileBlock faileBlock);
};
