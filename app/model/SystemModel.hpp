#pragma once
// The app's current release and the links it shares.

#include <string>

#include "app/QivCore/BaseModel.hpp"
#include "app/model/ModelForward.hpp"

class SystemModel : public BaseModel {
  public:
    std::string share_url;
    std::string version_code;
    std::string update_url;
    std::string score_url;
    std::string version_num;

    KOVI_RECORD_CLASS(SystemModel)
};
