// Message routing: one-to-one, group and chat-room messages, read receipts,
// robots and the push notices that offline devices would get.

#include <chrono>

#include "platform/base/Log.hpp"
#include "services/im/hub/HubState.hpp"

namespace im {

using base::Value;
using hub::fail;
using hub::ok;

namespace {

// Only the first body counts. Text is given in full, other kinds as a fixed label, and a command
// or a message without bodies gives an empty summary.
std::string summaryOf(const ImMessage& m) {
    if (m.messageBodies.empty()) return {};
    const auto& b = m.messageBodies.front();
    switch (b.kind) {
    case ImBodyKind::Text: return b.text;
    case ImBodyKind::Image: return "[图片]";
    case ImBodyKind::Video: return "[视频]";
    case ImBodyKind::Location: return "[位置]";
    case ImBodyKind::Voice: return "[语音]";
    case ImBodyKind::File: return "[文件]";
    case ImBodyKind::Command: return {};
    }
    return {};
}

bool inQuietHours(const ImPushOptions& o, int hour) {
    switch (o.noDisturbStatus) {
    case ImPushNoDisturbStatus::AllDay: return true;
    case ImPushNoDisturbStatus::Off: return false;
    case ImPushNoDisturbStatus::Custom:
        // Equal hours mean an empty span, not a whole day; AllDay exists for that.
        if (o.noDisturbingStartH == o.noDisturbingEndH) return false;
        // The start hour is quiet and the end hour is not: from 9 to 17, hour 9 is quiet and hour
        // 17 is not. When the start is the later one, as from 22 to 7, the line below takes hours
        // 23 and 3 as quiet and leaves out 7 and 12.
        if (o.noDisturbingStartH < o.noDisturbingEndH) return hour >= o.noDisturbingStartH && hour < o.noDisturbingEndH;
        return hour >= o.noDisturbingStartH || hour < o.noDisturbingEndH;  // across midnight
    }
    return false;
}

}  // namespace

ImHub::Reply ImHub::handleMessage(Request& r) {
    if (r.op == "send") {
        if (!r.body.contains("message")) return fail(ImErrorCode::InvalidArgument, "no message");
        const Value& wireMessage = r.body["message"];
        // Measured on the JSON as received, before any of it is turned into a message.
        if (wireMessage.dump().size() > kMaxMessageBytes) return fail(ImErrorCode::MessageTooLarge, "message too large");
        ImMessage m = wire::messageFromWire(wireMessage);
        if (m.messageId.empty() || m.to.empty()) return fail(ImErrorCode::InvalidArgument, "no id or receiver");
        // The sender is who the session says, whatever the frame claims.
        m.from = r.user;
        for (const auto& body : m.messageBodies) {
            // Attachments must be ones this hub stored: a message never points receivers elsewhere.
            for (const auto* a : {&body.attachment, &body.thumbnail}) {
                if (a->remotePath.empty()) {
                    // An empty address is refused only for the attachment of a body that must have
                    // one. A missing thumbnail is always accepted.
                    if (a == &body.attachment && body.hasAttachment()) {
                        return fail(ImErrorCode::InvalidArgument, "attachment not uploaded");
                    }
                    continue;
                }
                // The address must have the form this hub gives out and also name something it
                // still holds; either test alone would let through an address that leads nowhere.
                if (!wire::isAttachmentAddress(a->remotePath, attachmentBase_) || !attachment(a->remotePath)) {
                    return fail(ImErrorCode::InvalidArgument, "unknown attachment address");
                }
            }
            for (const auto& word : forbidden_) {
                // Matches anywhere in the text, inside longer words too. The test for an empty
                // word matters, because an empty string is found in every text and would forbid
                // them all.
                if (body.kind == ImBodyKind::Text && !word.empty() && body.text.find(word) != std::string::npos) {
                    return fail(ImErrorCode::ForbiddenWords, "message contains forbidden words");
                }
            }
        }
        if (m.messageType == ImMessageType::Chat) {
            auto to = accounts_.find(m.to);
            if (to == accounts_.end()) return fail(ImErrorCode::AccountNotFound, "no such user");
            const Account& me = *accounts_.at(r.user);
            // A block works both ways: a user cannot write to somebody they have blocked
            // themselves either.
            if (hub::contains(to->second->blocked, r.user) || hub::contains(me.blocked, m.to)) {
                return fail(ImErrorCode::Blocked, "blocked");
            }
            // Whatever name the frame carried is dropped. This has to happen before toWire, since
            // receivers get that copy and not m.
            m.groupSenderName.clear();
            Value out = wire::toWire(m);
            // A message to a robot is not stored or routed; the answer is made right away.
            // Anything but text in the first body asks with an empty string.
            if (to->second->robot) {
                const auto* asked = m.messageBodies.empty() ? nullptr : &m.messageBodies.front();
                robotAnswer(m.to, r.user,
                            asked && asked->kind == ImBodyKind::Text ? asked->text : std::string(),
                            m.timestamp);
            } else if (!routeMessage(m.to, out, Cause{r.user, {}}, r.user)) {
                return fail(ImErrorCode::QueueFull, "the receiver has too many messages waiting; try again later");
            }
            // Comes after routing, so a message refused for a full queue does not count as using
            // its attachments. The group branch does it before its loop, since nothing there can
            // refuse the message any more.
            attachmentsReferred(m);
            return ok();
        }
        m.groupSenderName = r.user;
        Value out = wire::toWire(m);
        if (m.messageType == ImMessageType::GroupChat) {
            auto g = groups_.find(m.to);
            if (g == groups_.end()) return fail(ImErrorCode::GroupNotFound, "no such group");
            if (!hub::contains(g->second->info.occupants, r.user)) return fail(ImErrorCode::NotMember, "not in group");
            attachmentsReferred(m);
            for (const auto& user : g->second->info.occupants) {
                if (user == r.user) continue;
                auto acc = accounts_.find(user);
                if (acc == accounts_.end() || acc->second->blockedGroups.count(m.to)) continue;
                // The others have it, so the message is sent; a member who is
                // away and whose queue holds the group's share learns at sign-in
                // how many of the group's messages did not wait.
                if (!routeMessage(user, out, Cause{r.user, m.to}, m.to)) ++acc->second->missed[m.to];
            }
            return ok();
        }
        auto room = rooms_.find(m.to);
        if (room == rooms_.end()) return fail(ImErrorCode::ChatroomNotFound, "no such chat room");
        if (!hub::contains(room->second->occupants, r.user)) return fail(ImErrorCode::NotMember, "not in chat room");
        for (const auto& user : room->second->occupants) {
            // Chat rooms keep nothing for absent members.
            if (user != r.user) deliverLive(user, Value{{"ev", "message"}, {"message", out}});
        }
        return ok();
    }
    if (r.op == "readAck") {
        auto to = wire::str(r.body, "to");
        if (!accounts_.count(to)) return fail(ImErrorCode::AccountNotFound, "no such user");
        Value receipt{{"ev", "readAck"}, {"id", wire::str(r.body, "id")}, {"from", r.user}};
        if (!deliver(to, std::move(receipt), Cause{r.user, {}})) {
            return fail(ImErrorCode::QueueFull, "the receiver has too many messages waiting; try again later");
        }
        return ok();
    }
    return nullptr;
}

// Returns false only if the message could neither be delivered nor queued. With a delivery delay,
// true for a connected receiver means just that the message was scheduled.
bool ImHub::routeMessage(const std::string& to, const Value& wireMessage, const Cause& cause,
                         const std::string& chatter) {
    if (connectionsOf(to).empty()) {
        if (!deliver(to, Value{{"ev", "message"}, {"message", wireMessage}}, cause)) return false;
        // A notice is made only once the message is safely queued, so no push announces something
        // that will not be there at sign-in.
        notePush(to, wire::messageFromWire(wireMessage), chatter);
        return true;
    }
    if (deliveryDelay_ > 0) {
        loop_.postAfter(
            deliveryDelay_,
            [this, to, cause, event = Value{{"ev", "message"}, {"message", wireMessage}}]() mutable {
                // This runs later from the loop, outside the lock of the request that scheduled
                // it, so it takes its own. The sender has long been answered by then, which is why
                // a failure can only be logged.
                std::lock_guard lock(mutex_);
                if (!deliver(to, std::move(event), cause)) {
                    base::logWarning("imd: a delayed message found its receiver gone and its queue full");
                }
            },
            owner());
        return true;
    }
    return deliver(to, Value{{"ev", "message"}, {"message", wireMessage}}, cause);
}

void ImHub::notePush(const std::string& user, const ImMessage& m, const std::string& chatter) {
    auto acc = accounts_.find(user);
    if (acc == accounts_.end() || !acc->second->everLoggedIn) return;
    const Account& a = *acc->second;
    // For group messages the chatter is the group's id, for one-to-one messages the sender's, so
    // only the former can match an ignored group.
    if (m.messageType == ImMessageType::GroupChat && a.ignoredGroups.count(chatter)) return;
    // A notice that falls in quiet hours is dropped, not postponed; the message itself is already
    // waiting.
    if (inQuietHours(a.push, hourOfDay_)) return;
    std::string alert = "您有一条新消息";
    if (a.push.displayStyle == ImPushDisplayStyle::MessageSummary) {
        std::string sender = m.from;
        // The nickname is the one the sender set in their own push options; without one, the
        // account name stands in. A sender called Li who writes "hi" gives "Li:hi".
        if (auto s = accounts_.find(m.from); s != accounts_.end() && !s->second->push.nickname.empty()) {
            sender = s->second->push.nickname;
        }
        alert = sender + ":" + summaryOf(m);
    }
    outbox_.push_back(PushNotice{user, alert, chatter});
}

void ImHub::robotAnswer(const std::string& robot, const std::string& user, const std::string& asked,
                        std::int64_t afterMs) {
    // Throws for an unknown robot, so the caller must have found the account first, as the send
    // branch does.
    const Account& r = *accounts_.at(robot);
    ImMessage answer;
    answer.messageId = newId("robot-");
    answer.from = robot;
    answer.to = user;
    answer.messageType = ImMessageType::Chat;
    auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    // Keeps the answer after the question even if the sender's clock runs ahead: with the hub at
    // 1000 and the question at 5000, the answer is stamped 5001.
    answer.timestamp = std::max<std::int64_t>(nowMs, afterMs + 1);
    // The question must equal a menu entry exactly. Anything else gets the menu again, with its
    // title as the text and the choices in ext.
    if (auto chosen = r.menuAnswers.find(asked); chosen != r.menuAnswers.end()) {
        answer.messageBodies.push_back(ImMessageBody::makeText(chosen->second));
        answer.ext = Value{{"em_robot_message", true}};
    } else {
        answer.messageBodies.push_back(ImMessageBody::makeText(r.menuTitle));
        answer.ext = Value{{"em_robot_message", true},
                           {"msgtype", {{"choice", {{"title", r.menuTitle}, {"list", r.menu}}}}}};
    }
    // The user's own message has been accepted in any case, so an answer that finds no room is
    // only logged and the send still succeeds.
    if (!deliver(user, Value{{"ev", "message"}, {"message", wire::toWire(answer)}}, Cause{robot, {}})) {
        base::logInfo("imd: a robot's answer cannot wait for its member");
    }
}

}  // namespace im
