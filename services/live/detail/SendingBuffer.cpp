/*
 * Passes packets from one thread to another under a single mutex, refusing new ones at capacity.
 * The outcome tells the caller what happened, and closing is final.
 */
#include "services/live/detail/SendingBuffer.hpp"

namespace live::detail {

SendingBuffer::Outcome SendingBuffer::push(EncodedPacket packet) {
    Outcome outcome;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return {true, false};
        bool room = packets_.size() < capacity_;
        // Reported once per episode: with capacity 8, a push finding 8 queued sets becameFull, and
        // no later push does until a pop leaves 4 or fewer.
        if (!room && !full_) {
            full_ = true;
            outcome.becameFull = true;
        }
        if (packet.video) {
            if (packet.keyframe && room) waitingForKeyframe_ = false;
            if (!room) waitingForKeyframe_ = true;
            // A key frame that finds no room is dropped too, so the wait goes on to the next one.
            // Audio ignores this flag.
            if (waitingForKeyframe_) outcome.dropped = true;
        } else if (!room) {
            outcome.dropped = true;
        }
        if (!outcome.dropped) packets_.push_back(std::move(packet));
    }
    if (!outcome.dropped) ready_.notify_one();
    return outcome;
}

std::optional<EncodedPacket> SendingBuffer::pop() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return closed_ || !packets_.empty(); });
    if (closed_) return std::nullopt;
    EncodedPacket packet = std::move(packets_.front());
    packets_.pop_front();
    // Full again only after it has drained to half.
    if (packets_.size() <= capacity_ / 2) full_ = false;
    return packet;
}

void SendingBuffer::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        packets_.clear();
    }
    ready_.notify_all();
}

}  // namespace live::detail
