#pragma once
// How a client reaches the hub. A transport carries request frames and their
// replies and hands the hub's pushed events to a handler; it opens its link on
// the first request and again after the link was lost.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/Error.hpp"
#include "platform/base/Value.hpp"

namespace im {

class Transport {
public:
    using Reply = base::Result<base::Value>;
    using Done = std::function<void(Reply)>;

    struct Handler {
        // Pushed events, in the order the hub sent them; called on any thread.
        std::function<void(base::Value)> onEvent;
        // The link ended without the client asking; called on any thread.
        std::function<void()> onClosed;
    };

    virtual ~Transport() = default;
    virtual void setHandler(Handler handler) = 0;
    // Blocks until the reply; callable from any thread, never needs the main loop.
    // A hub error comes back as the reply's {"error"} object; a link failure as an Error.
    virtual Reply call(const base::Value& request) = 0;
    // The reply reaches `done` on the main run loop.
    virtual void callAsync(base::Value request, Done done) = 0;
    // Attachment bytes by address; `done` runs on the main run loop.
    virtual void fetch(std::string address, std::function<void(base::Result<std::string>)> done) = 0;
    // Ends the link on purpose (log-off); the handler's onClosed is not called.
    virtual void close() = 0;

    // Every reply and event a transport hands up carries its place in the
    // order frames reached the client, set by the transport whatever the
    // frame held. A reply handed to a waiting caller is used at once, while
    // frames that came before it may still wait on the main loop: the client
    // compares places so that what it keeps follows the newest frame.
    // Places only grow, across links and transports.
    static void markArrival(base::Value& frame) {
        if (frame.is_object()) frame[kArrivalKey] = nextArrival();
    }
    // The place a frame was given; 0 for one that has none.
    static std::uint64_t arrivalOf(const base::Value& frame) {
        if (!frame.is_object()) return 0;
        auto it = frame.find(kArrivalKey);
        return it != frame.end() && it->is_number_unsigned() ? it->get<std::uint64_t>() : 0;
    }
    // A place after every frame marked so far, for what the client changes itself.
    static std::uint64_t nextArrival() {
        static std::atomic<std::uint64_t> counter{0};
        return ++counter;
    }

private:
    static constexpr const char* kArrivalKey = "arrival";
};

}  // namespace im
