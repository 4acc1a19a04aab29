#pragma once
// An exhibition (an activity of the marketplace).

#include "app/QivCore/BaseModel.hpp"
#include "app/model/ModelForward.hpp"

// Declared early because other records nest it; its fields come with its own
// operations.
class ActivityModel : public BaseModel {
public:
    KOVI_RECORD_CLASS(ActivityModel)
};
