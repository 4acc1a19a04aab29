#pragma once
// What other operations need of the accounts': codes sent to a mobile number
// and the pay password.

#include <string>

#include "platform/base/Value.hpp"
#include "tools/sandbox/Registry.hpp"

namespace sandbox {

// The code forgetidentifycode sent to `mobile` (a forgotten password, a new
// pay password), used up when it matches (operations/Account.cpp).
bool takeResetCode(Context& c, const std::string& mobile, const std::string& code);

// Where a member keeps the pay password's salted hash; never sent.
inline constexpr const char* kPayPasswordField = "paypwd_hash";
// Whether `paypwd` is the member's pay password; false while none is set
// (operations/Wallet.cpp).
bool checkPayPassword(State& state, const base::Value& member, const std::string& paypwd);

// Guesses of a member's password ("login") or pay password ("pay"): after a
// few wrong ones in a row each further guess waits, a minute at first and
// twice as long after each wrong one, up to a day; a right one clears the
// count. The refusal while the member must wait, or "" (operations/Account.cpp).
std::string guessRefusal(Context& c, const base::Value& member, const std::string& kind);
void countGuess(Context& c, const base::Value& member, const std::string& kind, bool right);

}  // namespace sandbox
