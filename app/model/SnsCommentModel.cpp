#include "app/model/SnsCommentModel.hpp"

KOVI_RECORD_FIELDS(SnsCommentModel)
