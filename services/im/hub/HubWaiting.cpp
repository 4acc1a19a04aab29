// What waits for a member who is away: bounded by member, by sender and for
// strangers together, handed over in frames that fit at the next sign-in,
// and dropped from the queue only once the client has taken it.

#include "platform/base/Log.hpp"
#include "services/im/hub/HubState.hpp"

namespace im {

using base::Value;

// False means a limit was reached and nothing was changed. True means the event was queued, or
// that there is no one to keep it for.
bool ImHub::wait(const std::string& user, Value event, const Cause& cause) {
    auto account = accounts_.find(user);
    // Robots answer at once and keep nothing; an unknown account has nobody to wait for.
    if (account == accounts_.end() || account->second->robot) return true;
    Account& acc = *account->second;
    Waiting waiting;
    // Measured as serialized text before the event is moved away; forgetWaiting later subtracts
    // this same number.
    waiting.bytes = event.dump().size();
    // Whatever comes through a group counts as a stranger's, even when its sender is a buddy.
    auto isStranger = [&](const Cause& c) { return !c.group.empty() || !acc.buddies.count(c.sender); };
    // A group is one source whoever writes in it; outside groups the source is the sender.
    auto sameSource = [&](const Cause& c) {
        return c.group == cause.group && (!cause.group.empty() || c.sender == cause.sender);
    };
    std::size_t sourceCount = 0;
    std::size_t sourceBytes = 0;
    std::size_t strangerCount = 0;
    std::size_t strangerBytes = 0;
    // Counted afresh for each event, so a buddy added or removed since the earlier ones were
    // queued changes what counts as a stranger's.
    for (const auto& other : acc.offline) {
        if (sameSource(other.cause)) {
            ++sourceCount;
            sourceBytes += other.bytes;
        }
        if (isStranger(other.cause)) {
            ++strangerCount;
            strangerBytes += other.bytes;
        }
    }
    // Share divides both limits: if a member had 200 places, share 4 would take a new event while
    // its source holds fewer than 50. One source gets a quarter, strangers together half.
    auto fits = [&](std::size_t count, std::size_t bytes, std::size_t share) {
        return count < kWaitingPerMember / share && bytes + waiting.bytes <= kWaitingBytesPerMember / share;
    };
    auto from = waitingFrom_.find(cause.sender);
    // This total runs over the queues of all receivers, so one sender cannot fill many of them.
    const std::size_t fromSender = from == waitingFrom_.end() ? 0 : from->second;
    if (!fits(acc.offline.size(), acc.offlineBytes, 1) || !fits(sourceCount, sourceBytes, 4) ||
        (isStranger(cause) && !fits(strangerCount, strangerBytes, 2)) ||
        fromSender + waiting.bytes > kWaitingBytesPerSender) {
        return false;
    }
    // Done after the limits have passed, so a refused event holds no upload. A file named twice is
    // counted and listed twice, and forgetWaiting releases it twice.
    if (wire::str(event, "ev") == "message") {
        const ImMessage message = wire::messageFromWire(event["message"]);
        for (const auto& body : message.messageBodies) {
            for (const auto* file : {&body.attachment, &body.thumbnail}) {
                if (file->remotePath.empty()) continue;
                auto upload = uploads_.find(hub::attachmentId(file->remotePath));
                if (upload == uploads_.end()) continue;
                ++upload->second.waiting;
                waiting.uploads.push_back(upload->first);
            }
        }
    }
    waitingFrom_[cause.sender] += waiting.bytes;
    acc.offlineBytes += waiting.bytes;
    // Numbers start at 1, which leaves 0 free to mean that nothing was sent yet.
    waiting.seq = ++acc.lastWaiting;
    waiting.event = std::move(event);
    waiting.cause = cause;
    acc.offline.push_back(std::move(waiting));
    return true;
}

// Sends the next frame but removes nothing; waitingTaken does that when the client confirms. Both
// user and connection have to exist.
void ImHub::sendWaiting(const std::string& user, ConnectionId to) {
    auto& acc = *accounts_.at(user);
    auto& connection = *connections_.at(to);
    Value messages = Value::array();
    std::size_t bytes = 0;
    std::uint64_t through = 0;
    auto it = std::find_if(acc.offline.begin(), acc.offline.end(),
                           [&](const Waiting& w) { return w.seq > connection.waitingSent; });
    for (; it != acc.offline.end(); ++it) {
        // The first event goes even when it is over the limit, or it would block the queue. With a
        // limit of 100, events of 60, 30 and 20 bytes go as 60 and 30, then 20.
        if (bytes > 0 && bytes + it->bytes > kWaitingFrameBytes) break;
        bytes += it->bytes;
        through = it->seq;
        if (it->isMessage()) {
            messages.push_back(it->event["message"]);
        } else {
            // Events other than messages are pushed at once, ahead of the frame, yet they count
            // toward its bytes and its "through".
            pushTo(to, it->event);
        }
    }
    // "through" is what the client answers with once it has kept all this;
    // "more" says another frame follows that answer.
    Value frame{{"ev", "offline"}, {"messages", std::move(messages)}, {"more", it != acc.offline.end()}};
    if (through) {
        frame["through"] = through;
        connection.waitingSent = through;
    }
    // These counts are cleared as soon as they are told, without waiting for the client's
    // confirmation.
    if (!acc.missed.empty()) {
        frame["missed"] = acc.missed;
        acc.missed.clear();
    }
    pushTo(to, std::move(frame));
}

void ImHub::waitingTaken(const std::string& user, std::uint64_t through) {
    auto& acc = *accounts_.at(user);
    // Numbers rise along the queue, so removing from the front is enough, and a repeated or older
    // answer removes nothing.
    while (!acc.offline.empty() && acc.offline.front().seq <= through) {
        forgetWaiting(acc, acc.offline.front());
        acc.offline.pop_front();
    }
}

// Reverses the counting done in wait but leaves the entry in the queue, so the caller has to
// remove it afterwards.
void ImHub::forgetWaiting(Account& acc, const Waiting& waiting) {
    acc.offlineBytes -= waiting.bytes;
    if (auto from = waitingFrom_.find(waiting.cause.sender); from != waitingFrom_.end()) {
        from->second -= std::min(from->second, waiting.bytes);
        if (from->second == 0) waitingFrom_.erase(from);
    }
    const double now = loop_.now();
    for (const auto& id : waiting.uploads) {
        auto upload = uploads_.find(id);
        // The upload may have reached its longest time while the message was still waiting.
        if (upload == uploads_.end()) continue;
        auto& u = upload->second;
        if (u.waiting > 0) --u.waiting;
        // Its receiver has a day to fetch it, within the longest time.
        u.keepUntil =
            std::min(std::max(u.keepUntil, now + kAttachmentSeconds), u.uploaded + kLongestAttachmentSeconds);
    }
}

}  // namespace im
