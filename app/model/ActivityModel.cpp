#include "app/model/ActivityModel.hpp"

KOVI_RECORD_FIELDS(ActivityModel, activity_id, activity_title, activity_type, activity_banner, activity_style,
                   activity_desc, activity_start_date, activity_end_date, activity_sort, activity_state,
                   activity_deurl)
