#pragma once
// Placed orders and their pay numbers: what is due, what is paid, what was
// bought, and the stock that paying takes goods out of.

#include <optional>
#include <string>
#include <vector>

#include "tools/sandbox/Registry.hpp"

namespace sandbox {

// Whether the member has a paid order of the video (operations/VideoCheckout.cpp).
bool boughtVideo(State& state, const std::string& memberId, const std::string& goodsId);
// The ids of the videos the member has paid orders of, the latest bought
// first, each once.
std::vector<std::string> boughtVideoIds(State& state, const std::string& memberId);
// The path of a bought video's clip for that member: it names the member and
// the goods and carries a mark that only this sandbox run can make, so a path
// is good for its member alone and cannot be made up.
std::string videoClipPath(const std::string& memberId, const std::string& goodsId);
// Whether a path's parts are one videoClipPath made.
bool isVideoClipPath(const std::string& memberId, const std::string& goodsId, const std::string& mark);
// The clip every bought video plays: a few seconds of the test pattern,
// encoded once per run; empty when it cannot be made.
const std::string& videoClip();

// Placed orders (operations/Checkout.cpp). One buying step places an order per
// store under one pay number; the amount left to pay belongs to the pay number.
struct PayRecord {
    std::string paySn;
    std::string memberId;
    // What a payment service still has to collect, in fen.
    long long dueFen = 0;
    bool paid = false;
    // Unpaid, with an order still waiting for it.
    bool payable = false;
};
std::optional<PayRecord> payRecord(State& state, const std::string& paySn);
// Whether the goods of the pay number's orders are still in stock (a sold-out
// painting cannot be paid for twice), and taking them out of the stock once paid.
bool payableFromStock(State& state, const std::string& paySn);
void sellFromStock(State& state, const std::string& paySn);
// Marks the pay number and its orders paid by `paymentCode` ("alipay",
// "wxpay", "ylpay"), taking their goods out of the stock; false when there is
// no such pay number, it is not waiting to be paid, or its goods are no longer
// in stock. Only its orders still waiting are marked.
bool markPaySnPaid(State& state, const std::string& paySn, const std::string& paymentCode);

}  // namespace sandbox
