/*
 * Takes SIGINT and SIGTERM on a detached thread that calls a callback kept in a shared slot.
 * Destroying the handle empties the slot, so later signals are still consumed but call nothing.
 */
#include "platform/base/StopSignals.hpp"

#include <pthread.h>

#include <csignal>
#include <mutex>
#include <thread>

namespace base {

struct StopSignals::Slot {
    std::mutex mutex;
    std::function<void()> onStop;
};

StopSignals::~StopSignals() {
    // A moved-from handle has no slot and must leave the callback to its new holder.
    if (!slot_) return;
    std::lock_guard lock(slot_->mutex);
    slot_->onStop = nullptr;
}

StopSignals onStopSignals(std::function<void()> onStop) {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    auto slot = std::make_shared<StopSignals::Slot>();
    slot->onStop = std::move(onStop);
    // Detached: it waits for the rest of the process's life, and shares only the slot.
    std::thread([stopSignals, slot] {
        int signal = 0;
        while (sigwait(&stopSignals, &signal) == 0) {
            // Held during the call, so `onStop` must not destroy the handle: the destructor takes
            // this same mutex.
            std::lock_guard lock(slot->mutex);
            if (slot->onStop) slot->onStop();
        }
    }).detach();
    return StopSignals(std::move(slot));
}

}  // namespace base
