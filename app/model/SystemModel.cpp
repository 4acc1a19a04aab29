/*
 * Names the release and link members that form the record's table.
 */
#include "app/model/SystemModel.hpp"

KOVI_RECORD_FIELDS(SystemModel, share_url, version_code, update_url, score_url, version_num)
