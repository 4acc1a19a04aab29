#include "platform/media/CallCenter.hpp"

#include <algorithm>
#include <thread>
#include <vector>

namespace media {

namespace {

// The live call centres, held weakly so one that goes is simply skipped.
struct Registry {
    std::mutex mutex;
    std::vector<std::weak_ptr<void>> centres;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

CallCenter::CallCenter() : shared_(std::make_shared<Shared>()) {
    auto& all = registry();
    std::lock_guard lock(all.mutex);
    std::erase_if(all.centres, [](const auto& centre) { return centre.expired(); });
    all.centres.push_back(shared_);
}

CallCenter::~CallCenter() {
    std::lock_guard lock(shared_->mutex);
    shared_->handler = nullptr;
}

void CallCenter::setCallEventHandler(Handler handler) {
    std::lock_guard lock(shared_->mutex);
    shared_->handler = std::move(handler);
}

void CallCenter::reportCellularCall(CellularCallState state) {
    std::vector<Handler> handlers;
    {
        auto& all = registry();
        std::lock_guard lock(all.mutex);
        for (const auto& weak : all.centres) {
            auto centre = std::static_pointer_cast<Shared>(weak.lock());
            if (!centre) continue;
            std::lock_guard centreLock(centre->mutex);
            if (centre->handler) handlers.push_back(centre->handler);
        }
    }
    // The framework's own thread, as on the phone: nothing here runs on the caller's.
    std::thread framework([handlers = std::move(handlers), state] {
        for (const auto& handler : handlers) handler(state);
    });
    framework.join();
}

}  // namespace media
