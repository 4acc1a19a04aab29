#pragma once
// One headed group of the city list (a letter, or the hot cities).

#include <memory>
#include <string>
#include <vector>

#include "app/QivCore/BaseModel.hpp"
#include "app/model/ModelForward.hpp"

class CapCitiesGroup : public BaseModel {
  public:
    std::string cap;
    // Read from the key "city".
    AreaModelList cities;

    KOVI_RECORD_CLASS(CapCitiesGroup)
};

using CapCitiesGroupPtr = std::shared_ptr<CapCitiesGroup>;
using CapCitiesGroupList = std::vector<CapCitiesGroupPtr>;
