#include "app/model/ActivityModel.hpp"

KOVI_RECORD_FIELDS(ActivityModel)
