#pragma once
// What other operations need of the accounts': codes sent to a member's
// mobile number or mail address, the pay password, chat accounts and the
// pages mailed links open.

#include <string>

#include "platform/base/Value.hpp"
#include "tools/sandbox/Registry.hpp"
#include "tools/sandbox/operations/OrderPages.hpp"

namespace sandbox {

// The code forgetidentifycode sent to `account` (a forgotten password, a new
// pay password), used up when it matches (operations/Account.cpp).
bool takeResetCode(Context& c, const std::string& account, const std::string& code);
// The member's own account that `typed` names, as codes are sent to it: the
// bound mobile number, or the confirmed mail address however its case and
// width are typed; "" when it names neither.
std::string boundAccount(const base::Value& member, const std::string& typed);
// Whether the member's mail address is confirmed (member_email_bind).
bool mailBound(const base::Value& member);

// Opens the member's chat account at the messaging hub (Services::openChatAccount)
// and sets HX_userName and HX_userPwd: the name the member has, else "kovi_"
// and the id; a name a client registered at the hub itself is left to it and
// another is chosen. Without a hub the names are set all the same.
ChatAccount openChatAccount(State& state, const Services& services, base::Value& member);

// GET /wapofqiv/index.php?act=login&op=email_confirm&token=: the link a
// registration by mail is confirmed with. op=mail_reset&token=: the link of a
// forgotten password, a form that POSTs the new one (password,
// confirm_password) to the same address.
OrderPage mailPage(State& state, const Request& request, const Services& services);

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
