#pragma once
// The queue between the encoders and the network. When the network is slower
// than the stream it fills; a full buffer drops what comes next, and once a
// picture is dropped it keeps dropping pictures until the next key frame, so
// the viewer never decodes a picture whose reference is missing.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "services/live/detail/FlvPublication.hpp"

namespace live::detail {

class SendingBuffer {
public:
    explicit SendingBuffer(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

    struct Outcome {
        bool dropped = false;
        bool becameFull = false;
    };
    Outcome push(EncodedPacket packet);
    // Blocks until a packet waits; nullopt once closed.
    std::optional<EncodedPacket> pop();
    // Drops what waits and wakes the sender for good.
    void close();

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<EncodedPacket> packets_;
    std::size_t capacity_;
    bool full_ = false;
    bool waitingForKeyframe_ = false;
    bool closed_ = false;
};

}  // namespace live::detail
