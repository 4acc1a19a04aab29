#pragma once
// The records as replies carry them, built from what the state keeps: a
// member as others see it and as the member sees itself, a goods item in a
// list and in full. Picture addresses point back at the sandbox.

#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.hpp"
#include "services/pay/PaymentScript.hpp"
#include "services/pay/RsaSha1.hpp"
#include "tools/sandbox/Registry.hpp"

namespace sandbox {

std::string pictureUrl(const Request& request, const std::string& path);

// Nickname, avatar, sex, city, career, profile, VIP flag and chat account.
base::Value publicMember(const base::Value& member, const Request& request);
// Everything but the password, with the session key and the chat password.
base::Value ownMember(const base::Value& member, const Request& request, const std::string& key);

// 1 painting, 2 video, 3 original.
int goodsKind(const base::Value& goods);
base::Value goodsSummary(State& state, const base::Value& goods, const Request& request);
base::Value goodsDetail(State& state, const base::Value& goods, const Request& request);
// The detail's own marks for a member (operations/Detail.cpp): whether the
// goods is among their favorites, and their attitude ("1" praised, "0"
// disliked, "-1" none).
bool isFavorite(State& state, const std::string& memberId, const std::string& goodsId);
std::string attitudeOf(State& state, const std::string& memberId, const std::string& goodsId);
// The goods' product page of the mobile web site, where a buyer picks the size
// and quantity of an original; nothing for goods that do not exist.
std::optional<std::string> productPage(State& state, const std::string& goodsId);
// The newest evaluations of a goods with their replies (operations/Evaluations.cpp).
base::Value goodsEvaluations(State& state, const std::string& goodsId, const Request& request);

// The code forgetidentifycode sent to `mobile` (a forgotten password, a new
// pay password), used up when it matches (operations/Account.cpp).
bool takeResetCode(Context& c, const std::string& mobile, const std::string& code);

// Where a member keeps the pay password's salted hash; never sent.
inline constexpr const char* kPayPasswordField = "paypwd_hash";
// Whether `paypwd` is the member's pay password; false while none is set
// (operations/Wallet.cpp).
bool checkPayPassword(State& state, const base::Value& member, const std::string& paypwd);

// A cart line of a goods as the cart and the buying preview show it, and
// lines grouped by store in the order their first line came (operations/Detail.cpp).
base::Value cartLine(State& state, const base::Value& goods, const Request& request, const std::string& cartId,
                     long long quantity);
base::Value cartByStore(const std::vector<base::Value>& lines);

// Whether the member has a paid order of the video (operations/VideoCheckout.cpp).
bool boughtVideo(State& state, const std::string& memberId, const std::string& goodsId);

// Placed orders (operations/Checkout.cpp). One buying step places an order per
// store under one pay number; the amount left to pay belongs to the pay number.
struct PayRecord {
    std::string paySn;
    std::string memberId;
    // What a payment service still has to collect, in fen.
    long long dueFen = 0;
    bool paid = false;
};
std::optional<PayRecord> payRecord(State& state, const std::string& paySn);
// Marks the pay number and its orders paid by `paymentCode` ("alipay",
// "wxpay", "ylpay"); false when there is no such pay number or it was paid.
bool markPaySnPaid(State& state, const std::string& paySn, const std::string& paymentCode);

// The key that signs Alipay orders, and whether the member's next payment in
// a service's app ends in success as the app's stand-ins decide it from the
// same KOVI_PAYMENT_SCRIPT (operations/Payment.cpp).
const std::optional<pay::RsaKey>& paymentAlipayKey();
bool paymentSucceeds(pay::PaymentService service);

}  // namespace sandbox
