#include "app/model/SnsTracelogModel.hpp"

KOVI_RECORD_FIELDS(SnsTracelogModel)
