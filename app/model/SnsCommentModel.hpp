#pragma once
// A comment on an art-circle post.

#include "app/QivCore/BaseModel.hpp"
#include "app/model/ModelForward.hpp"

// Declared early because other records nest it; its fields come with its own
// operations.
class SnsCommentModel : public BaseModel {
public:
    KOVI_RECORD_CLASS(SnsCommentModel)
};
