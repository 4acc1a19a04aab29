#include "app/foundation/NSString+Extend.hpp"

#include "platform/base/Text.hpp"

// Read in double precision: single precision would move present-day times by
// up to a minute.
base::Date date(std::string_view secondsSince1970) { return base::Date(base::text::doubleValue(secondsSince1970)); }
