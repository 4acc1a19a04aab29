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

// The record's days from today turned into dates under `prefix`; the last
// day's distance from today, or nothing for a record kept with dates.
std::optional<long long> dateFromToday(base::Value& out, const std::string& prefix, long long today) {
    if (!out.contains("start_in_days") || !out.contains("end_in_days")) return std::nullopt;
    const long long start = std::clamp(number(out["start_in_days"]), -kMostDays, kMostDays);
    const long long end = std::clamp(number(out["end_in_days"]), start, kMostDays);
    out.erase("start_in_days");
    out.erase("end_in_days");
    out[prefix + "_start_date"] = dayFromToday(today, start);
    out[prefix + "_end_date"] = dayFromToday(today, end);
    return end;
}

}  // namespace

base::Value datedExhibition(const base::Value& record, const std::string& prefix, long long today) {
    base::Value out = record;
    // On until its last day is over.
    if (const auto end = dateFromToday(out, prefix, today)) out[prefix + "_state"] = *end >= 0 ? "0" : "1";
    return out;
}

base::Value datedVoucher(const base::Value& record, long long today) {
    base::Value out = record;
    dateFromToday(out, "voucher", today);
    return out;
}

bool voucherCurrent(const base::Value& dated, long long today) {
    // Days written 2016-06-28 compare as their texts do.
    const auto day = dayFromToday(today, 0);
    const auto start = text(dated.value("voucher_start_date", base::Value("")));
    const auto end = text(dated.value("voucher_end_date", base::Value("")));
    return (start.empty() || start <= day) && (end.empty() || day <= end);
}

}  // namespace sandbox
