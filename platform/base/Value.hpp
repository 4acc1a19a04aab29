#pragma once
// The property-list type: dictionaries, arrays, texts, numbers, booleans and
// null, with insertion order kept so that built addresses are deterministic.

#include <nlohmann/json.hpp>

namespace base {

using Value = nlohmann::ordered_json;

}  // namespace base
