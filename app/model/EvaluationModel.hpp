#pragma once
// An evaluation of a goods item, or a reply to one.

#include "app/QivCore/BaseModel.hpp"
#include "app/model/ModelForward.hpp"

// Declared early because other records nest it; its fields come with its own
// operations.
class EvaluationModel : public BaseModel {
public:
    KOVI_RECORD_CLASS(EvaluationModel)
};
