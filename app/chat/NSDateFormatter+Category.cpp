/*
 * Builds each formatter by value; the default one goes through dateFormatterWithFormat, so both
 * patterned kinds are made in one place.
 */
#include "app/chat/NSDateFormatter+Category.hpp"

namespace NSDateFormatterCategory {

base::DateFormatter dateFormatter() { return base::DateFormatter(); }

base::DateFormatter dateFormatterWithFormat(std::string format) { return base::DateFormatter(std::move(format)); }

base::DateFormatter defaultDateFormatter() { return dateFormatterWithFormat("yyyy-MM-dd HH:mm:ss"); }

}  // namespace NSDateFormatterCategory
