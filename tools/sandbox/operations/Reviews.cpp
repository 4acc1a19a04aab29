/*
 * Decides waiting requests by the clock. awaitReview appends an entry with a request's kind, id
 * and due moment in milliseconds to the waiting list. decideDueReviews later takes the entries
 * whose moment has come, finds the record each one names and passes it to the decision function
 * for its kind, which changes the request and its member in place. The entry only says when to
 * look: the request's own state field settles whether there is still anything to decide.
 */
#include "tools/sandbox/operations/Reviews.hpp"

#include <algorithm>
#include <cmath>

#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

constexpr const char* kWaiting = "reviews_waiting";
// Must equal the state text that walletWithdraw stores with a new withdrawal; with another text
// the due entry would be dropped and the request left undecided.
constexpr const char* kUnderReview = "pending";

const char* listOf(ReviewKind kind) { return kind == ReviewKind::Verification ? "vip_certificates" : "pd_cash"; }
const char* idFieldOf(ReviewKind kind) { return kind == ReviewKind::Verification ? "certificate_id" : "pdc_id"; }
// This text is stored in the waiting entries and compared again when they fall due, so a changed
// spelling would make verifications already waiting be taken for withdrawals.
const char* kindName(ReviewKind kind) { return kind == ReviewKind::Verification ? "verification" : "withdrawal"; }

std::string reviewText(const base::Value& record, const char* field) { return text(record.value(field, base::Value(""))); }

void announce(const Services& services, const std::string& line) {
    if (services.announce) services.announce(line);
}

void decideVerification(State& state, const Services& services, base::Value& request, bool approve) {
    request["state"] = approve ? "approved" : "refused";
    auto* member = state.find("members", "member_id", reviewText(request, "member_id"));
    // The request is already marked by now, so one whose member is gone still counts as decided.
    if (!member) return;
    if (approve) (*member)["member_is_vip"] = "1";
    announce(services, std::string("V认证 of ") + reviewText(*member, "member_nick") + (approve ? " approved" : " refused"));
}

void decideWithdrawal(State& state, const Services& services, base::Value& request, bool approve) {
    request["state"] = approve ? "paid" : "refused";
    auto* member = state.find("members", "member_id", reviewText(request, "member_id"));
    if (!member) return;
    // The amount was held frozen from the balance when it was asked for: it
    // leaves now, or goes back to the balance.
    const long long fen = storedFen(request, "pdc_amount");
    const long long frozen = storedFen(*member, "freeze_predeposit");
    // Never releases more than is frozen, so the frozen balance can't go below zero: with 5000 fen
    // asked and 3000 frozen, 3000 are released and 0 stay.
    const long long released = std::min(fen, frozen);
    (*member)["freeze_predeposit"] = yuanText(frozen - released);
    if (!approve) (*member)["available_predeposit"] = yuanText(storedFen(*member, "available_predeposit") + released);
    announce(services, "withdrawal of ¥" + yuanText(fen) + " by " + reviewText(*member, "member_nick") +
                           (approve ? " paid out" : " refused"));
}

}  // namespace

void awaitReview(Context& c, ReviewKind kind, const std::string& id) {
    // A negative delay counts as none; 1.5 seconds makes the entry due 1500 ms from now.
    const double seconds = std::max(0.0, c.services().reviewSeconds);
    const long long due = c.state().nowMillis() + std::llround(seconds * 1000);
    c.state().append(kWaiting, {{"kind", kindName(kind)}, {"id", id}, {"decide_at", std::to_string(due)}});
}

const base::Value* verificationUnderReview(State& state, const std::string& memberId) {
    for (const auto& request : state.read().value("vip_certificates", base::Value::array())) {
        if (reviewText(request, "member_id") == memberId && reviewText(request, "state") == kUnderReview) return &request;
    }
    return nullptr;
}

bool decideDueReviews(State& state, const Services& services) {
    const auto& waiting = state.read().value(kWaiting, base::Value::array());
    if (!waiting.is_array() || waiting.empty()) return false;
    const long long now = state.nowMillis();
    bool due = false;
    // An entry without decide_at reads 0 and is due at once.
    for (const auto& entry : waiting) due = due || number(entry.value("decide_at", base::Value(0))) <= now;
    if (!due) return false;

    const bool approve = !services.reviewsRefuse;
    base::Value still = base::Value::array();
    for (const auto& entry : state.list(kWaiting)) {
        if (number(entry.value("decide_at", base::Value(0))) > now) {
            still.push_back(entry);
            continue;
        }
        const auto kind = reviewText(entry, "kind") == kindName(ReviewKind::Verification) ? ReviewKind::Verification
                                                                                          : ReviewKind::Withdrawal;
        auto* request = state.find(listOf(kind), idFieldOf(kind), reviewText(entry, "id"));
        // Decided once: a request no longer under review is left as it is.
        if (!request || reviewText(*request, "state") != kUnderReview) continue;
        if (kind == ReviewKind::Verification) {
            decideVerification(state, services, *request, approve);
        } else {
            decideWithdrawal(state, services, *request, approve);
        }
        (*request)["decided"] = std::to_string(state.now());
    }
    // Replaced only after the loop, which still walks the old list.
    state.list(kWaiting) = std::move(still);
    return true;
}

}  // namespace sandbox
