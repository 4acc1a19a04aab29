#include "app/model/EvaluationModel.hpp"

KOVI_RECORD_FIELDS(EvaluationModel)
