#pragma once
// Date formatters by pattern, in the device's zone and locale. Each call
// makes a new formatter, so a caller may change the one it got.

#include <string>

#include "platform/base/DateFormatter.hpp"

namespace NSDateFormatterCategory {

base::DateFormatter dateFormatter();
base::DateFormatter dateFormatterWithFormat(std::string format);
// "yyyy-MM-dd HH:mm:ss".
base::DateFormatter defaultDateFormatter();

}  // namespace NSDateFormatterCategory
