#pragma once
// The phone's own cellular calls, as the telephony framework reports them to
// an app. A call centre tells its handler each change of a cellular call on a
// thread of the framework's, never the main thread: a handler that touches
// views posts to the main run loop first.
//
// There is no telephone here: `reportCellularCall` is where a test says a
// cellular call came in, rang or ended, and every live call centre hears it.

#include <functional>
#include <memory>
#include <mutex>

namespace media {

enum class CellularCallState { Dialing, Incoming, Connected, Disconnected };

class CallCenter {
public:
    using Handler = std::function<void(CellularCallState)>;

    CallCenter();
    ~CallCenter();
    CallCenter(const CallCenter&) = delete;
    CallCenter& operator=(const CallCenter&) = delete;

    // Replaces the handler; an empty one hears nothing. A handler may be
    // running on the framework's thread while it is replaced: it finishes.
    void setCallEventHandler(Handler handler);

    // A cellular call's change reported to every live call centre, each
    // handler run on a thread of its own; returns once they have all run.
    static void reportCellularCall(CellularCallState state);

private:
    struct Shared {
        std::mutex mutex;
        Handler handler;
    };
    std::shared_ptr<Shared> shared_;
};

}  // namespace media
