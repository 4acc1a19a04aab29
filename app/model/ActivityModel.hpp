#pragma once
// An exhibition (an activity of the marketplace).

#include <string>

#include "app/QivCore/BaseModel.hpp"
#include "app/model/ModelForward.hpp"

class ActivityModel : public BaseModel {
  public:
    int activity_id = 0;
    std::string activity_title;
    int activity_type = 0;
    std::string activity_banner;
    std::string activity_style;
    std::string activity_desc;
    std::string activity_start_date;
    std::string activity_end_date;
    int activity_sort = 0;
    // 0 under way, 1 ended.
    int activity_state = 0;
    // The exhibition's preface web page.
    std::string activity_deurl;

    KOVI_RECORD_CLASS(ActivityModel)
};
