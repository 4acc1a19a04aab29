#include "tools/sandbox/operations/ExhibitionDates.hpp"

#include <algorithm>

#include "tools/sandbox/ChinaTime.hpp"
#include "tools/sandbox/State.hpp"

namespace sandbox {

namespace {

constexpr long long kSecondsADay = 24 * 3600;
// Far enough for any sample, near enough that no date overflows.
constexpr long long kMostDays = 36500;

std::string dayFromToday(long long today, long long days) { return chinaTime(today + days * kSecondsADay, "%Y-%m-%d"); }

}  // namespace

base::Value datedExhibition(const base::Value& record, const std::string& prefix, long long today) {
    base::Value out = record;
    if (!record.contains("start_in_days") || !record.contains("end_in_days")) return out;
    const long long start = std::clamp(number(record["start_in_days"]), -kMostDays, kMostDays);
    const long long end = std::clamp(number(record["end_in_days"]), start, kMostDays);
    out.erase("start_in_days");
    out.erase("end_in_days");
    out[prefix + "_start_date"] = dayFromToday(today, start);
    out[prefix + "_end_date"] = dayFromToday(today, end);
    // On until its last day is over.
    out[prefix + "_state"] = end >= 0 ? "0" : "1";
    return out;
}

}  // namespace sandbox
