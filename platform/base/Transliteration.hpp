#pragma once
// Chinese to Latin letters, without tone marks: "北京" gives "bei jing". Other
// scripts go to Latin too; Latin text passes through with its accents removed.

#include <string>
#include <string_view>

namespace base::text {

std::string toLatin(std::string_view text);

}  // namespace base::text
