#pragma once
// What a real marketplace leaves to a person, a V认证 request and a
// withdrawal, the sandbox decides by itself once Services::reviewSeconds have
// passed since the member asked: it approves (the member becomes a verified
// seller; the withdrawal is paid out of the frozen balance) or, with
// Services::reviewsRefuse, refuses (the member may ask again; the money goes
// back to the balance). Until then the request is under review.
//
// A request under review is also kept in a short list of its own with the
// moment it is due, so looking for what is due costs what waits, not every
// request ever made; it is decided at the first request the sandbox takes
// after that moment, before that request is handled.

#include <string>

#include "tools/sandbox/Registry.hpp"

namespace sandbox {

enum class ReviewKind { Verification, Withdrawal };

// Puts the request `id` (a "certificate_id" of vip_certificates, a "pdc_id"
// of pd_cash) under review from now.
void awaitReview(Context& c, ReviewKind kind, const std::string& id);
// The member's V认证 request still under review, if any.
const base::Value* verificationUnderReview(State& state, const std::string& memberId);
// Decides every request whose time has come; whether any was (the state has
// changed then and is to be saved).
bool decideDueReviews(State& state, const Services& services);

}  // namespace sandbox
