// Push options and call signalling.

#include "services/im/hub/HubState.hpp"

namespace im {

using base::Value;
using hub::fail;
using hub::ok;

// Answers the push ops for the signed-in user, whose account must exist because at() throws
// otherwise. An op outside these three gives nullptr, which is distinct from a failure reply.
ImHub::Reply ImHub::handlePush(Request& r) {
    Account& me = *accounts_.at(r.user);
    if (r.op == "pushOptions") {
        Value reply = ok({{"options", wire::toJson(me.push)}});
        reply["ignored"] = std::vector<std::string>(me.ignoredGroups.begin(), me.ignoredGroups.end());
        return reply;
    }
    if (r.op == "setPushOptions") {
        auto options = wire::pushOptionsFromJson(r.body.value("options", Value::object()));
        // Hours count only while no-disturb is on; off goes with -1 and -1.
        const bool quiet = options.noDisturbStatus != ImPushNoDisturbStatus::Off;
        // With no-disturb on, 0 is the lowest hour and -1 is refused; with it off, -1 passes too.
        // The end may be 24 but the start may not, so 22 to 24 is accepted and 24 to 24 fails.
        const int lowest = quiet ? 0 : -1;
        if (options.noDisturbingStartH < lowest || options.noDisturbingStartH > 23 ||
            options.noDisturbingEndH < lowest || options.noDisturbingEndH > 24) {
            return fail(ImErrorCode::InvalidArgument, "hours out of range");
        }
        // The whole record is replaced, and only once the hours have passed, so a refused request
        // leaves the old options in force. Whatever the request leaves out takes its decoded
        // default, not its former value.
        me.push = options;
        return ok({{"options", wire::toJson(me.push)}});
    }
    if (r.op == "setPushNickname") {
        me.push.nickname = wire::str(r.body, "nickname");
        return ok({{"options", wire::toJson(me.push)}});
    }
    return nullptr;
}

// Builds the event from the side of `user`, so "chatter" is the other party. `user` must be one of
// the two, since anyone but the caller is taken for the callee. The status comes from the
// argument, not from call.status: endCall reports Disconnected without ever storing it.
void ImHub::sendCallStatus(const CallState& call, const std::string& user, ImCallStatus status,
                           ImCallEndReason reason, const ImErrorOpt& error) {
    const std::string& partner = user == call.caller ? call.callee : call.caller;
    Value session{{"id", call.id},
                  {"chatter", partner},
                  {"type", static_cast<int>(call.type)},
                  {"status", static_cast<int>(status)},
                  {"connect", static_cast<int>(status == ImCallStatus::Accepted ? ImCallConnectType::Direct
                                                                                 : ImCallConnectType::None)}};
    Value event{{"ev", "callStatus"}, {"session", session}, {"reason", static_cast<int>(reason)}};
    if (error) event["error"] = wire::toJson(*error);
    deliverLive(user, std::move(event));
}

// Removes the call before telling both sides. An unknown id is ignored, so a late timer or a
// second ending does nothing. Takes no lock itself: the loop tasks in handleCall lock mutex_
// before calling it. Only the caller is sent `callerError`.
void ImHub::endCall(const std::string& id, ImCallEndReason reason, const ImErrorOpt& callerError) {
    auto it = calls_.find(id);
    if (it == calls_.end()) return;
    // Taking ownership keeps the CallState alive for the two status events after its map entry is
    // gone.
    auto call = std::move(it->second);
    calls_.erase(it);
    if (call->timeout) loop_.cancel(call->timeout);
    sendCallStatus(*call, call->caller, ImCallStatus::Disconnected, reason, callerError);
    sendCallStatus(*call, call->callee, ImCallStatus::Disconnected, reason);
}

ImHub::Reply ImHub::handleCall(Request& r) {
    // Ringing calls count as well, because a call enters calls_ before it is answered.
    auto inCall = [&](const std::string& user) {
        return std::any_of(calls_.begin(), calls_.end(),
                           [&](const auto& kv) { return kv.second->caller == user || kv.second->callee == user; });
    };
    if (r.op == "call") {
        auto to = wire::str(r.body, "to");
        if (to.empty() || to == r.user) return fail(ImErrorCode::InvalidArgument, "bad callee");
        auto acc = accounts_.find(to);
        if (acc == accounts_.end()) return fail(ImErrorCode::AccountNotFound, "no such user");
        if (hub::contains(acc->second->blocked, r.user)) return fail(ImErrorCode::Blocked, "blocked");
        if (inCall(r.user)) return fail(ImErrorCode::CallBusy, "already in a call");
        auto call = std::make_unique<CallState>();
        call->id = newId("call-");
        call->caller = r.user;
        call->callee = to;
        call->type = wire::num(r.body, "type") == 1 ? ImCallType::Video : ImCallType::Voice;
        double timeout = wire::real(r.body, "timeout", 50);
        auto id = call->id;
        // Must be worked out before the new call enters calls_, or that call would itself make the
        // callee look busy.
        bool busy = inCall(to);
        // Signed in nowhere, the callee cannot ring: the call fails at once
        // instead of ringing into nothing until its time is up.
        bool unreachable = connectionsOf(to).empty();
        // The reference stays good after the move below, since only the owning pointer changes
        // hands.
        CallState& state = *call;
        calls_[id] = std::move(call);
        // The request still succeeds with an id, and the failure follows as a Disconnected status.
        // Until the posted task runs, the call stays in calls_ and both users count as in a call.
        // If both conditions hold, unreachable decides the reason.
        if (busy || unreachable) {
            // Told after the reply, like any other status.
            loop_.post(
                [this, id, unreachable] {
                    std::lock_guard lock(mutex_);
                    if (unreachable) {
                        endCall(id, ImCallEndReason::Failure,
                                ImError{ImErrorCode::CalleeOffline, "the callee is offline"});
                    } else {
                        endCall(id, ImCallEndReason::Busy);
                    }
                },
                owner());
            return ok({{"id", id}});
        }
        // A timeout of zero or less sets no timer, so the call rings until someone answers or ends
        // it. The task captures the id, not the call, which may be gone by then.
        if (timeout > 0) {
            state.timeout = loop_.postAfter(
                timeout,
                [this, id] {
                    std::lock_guard lock(mutex_);
                    // This timer has already fired; clearing its handle stops endCall from
                    // cancelling it.
                    if (auto c = calls_.find(id); c != calls_.end()) c->second->timeout = 0;
                    endCall(id, ImCallEndReason::NoResponse);
                },
                owner());
        }
        sendCallStatus(state, state.callee, ImCallStatus::IncomingRinging, ImCallEndReason::None);
        return ok({{"id", id}});
    }
    // Foreign ops must leave here, before the id lookup would turn them into a NotFound failure.
    if (r.op != "answer" && r.op != "endCall" && r.op != "mute" && r.op != "frame" &&
        r.op != "audio") {
        return nullptr;
    }
    auto id = wire::str(r.body, "id");
    auto it = calls_.find(id);
    if (it == calls_.end()) return fail(ImErrorCode::NotFound, "no such call");
    CallState& call = *it->second;
    if (r.user != call.caller && r.user != call.callee) return fail(ImErrorCode::PermissionDenied, "not your call");
    // `peer` and `call` refer into the stored call, so neither may be used after endCall destroys
    // it. `id` is a separate copy and stays valid.
    const std::string& peer = r.user == call.caller ? call.callee : call.caller;
    if (r.op == "answer") {
        // Only the callee may answer, and only once: a second answer finds the status Accepted and
        // is refused.
        if (r.user != call.callee || call.status != ImCallStatus::Ringing) {
            return fail(ImErrorCode::InvalidArgument, "nothing to answer");
        }
        if (call.timeout) loop_.cancel(call.timeout);
        // Zero means no timer is pending, so a later endCall has nothing to cancel.
        call.timeout = 0;
        call.status = ImCallStatus::Accepted;
        sendCallStatus(call, call.caller, ImCallStatus::Accepted, ImCallEndReason::None);
        sendCallStatus(call, call.callee, ImCallStatus::Accepted, ImCallEndReason::None);
        return ok();
    }
    if (r.op == "endCall") {
        auto reason = wire::num(r.body, "reason");
        // Reasons 0 to 5 are cast as they are; 6 or -1 becomes None, and a missing field reads as
        // 0.
        endCall(id, reason < 0 || reason > 5 ? ImCallEndReason::None : static_cast<ImCallEndReason>(reason));
        return ok();
    }
    // Handled ahead of the Accepted check, so a side can mute while the call still rings, and the
    // setting then holds for its later audio.
    if (r.op == "mute") {
        call.muted[r.user] = wire::flag(r.body, "mute");
        deliverLive(peer, Value{{"ev", "callMute"}, {"id", id}, {"mute", call.muted[r.user]}});
        return ok();
    }
    // A video frame for the peer's display; a muted side still sends pictures.
    if (call.status != ImCallStatus::Accepted) return fail(ImErrorCode::InvalidArgument, "call not connected");
    if (r.op == "audio") {
        // Decoded only to check it: a chunk with "n" 160 must hold 320 bytes. The partner gets the
        // original text, not a new encoding.
        if (!wire::callAudioSamples(r.body)) return fail(ImErrorCode::InvalidArgument, "not a sound chunk");
        // A muted member's microphone is closed: the partner hears nothing of it.
        if (call.muted[r.user]) return ok();
        deliverLive(peer, Value{{"ev", "callAudio"}, {"id", id}, {"data", r.body["data"]}, {"n", r.body["n"]}});
        return ok();
    }
    // The body is relayed with "op" swapped for "ev"; its other fields, the id included, go
    // through as sent.
    Value frame = r.body;
    frame.erase("op");
    frame["ev"] = "callFrame";
    deliverLive(peer, std::move(frame));
    return ok();
}

}  // namespace im
