#pragma once
// The sample exhibitions and vouchers are dated from the day the sandbox runs,
// so the current ones are on and the past ones over whatever the day: such a
// record keeps its days from today ("start_in_days", "end_in_days", negative
// in the past) instead of dates, and goes out with the dates (China's
// calendar) they give, an exhibition with the state (0 current, 1 past) too.
// A record kept with dates of its own goes out as it is.

#include <string>

#include "platform/base/Value.hpp"

namespace sandbox {

// `record` as served on the day of `today` (seconds since 1970, State's
// sampleDay()); `prefix` names its fields: "activity" (…_start_date,
// …_end_date, …_state) or "vrexhibition".
base::Value datedExhibition(const base::Value& record, const std::string& prefix, long long today);

// A voucher as served on the day of `today`, with its voucher_start_date and
// voucher_end_date.
base::Value datedVoucher(const base::Value& record, long long today);
// Whether a voucher (as served) may be used on the day of `today`: from its
// first day to its last, both whole.
bool voucherCurrent(const base::Value& dated, long long today);

}  // namespace sandbox
