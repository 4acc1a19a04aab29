#include "platform/base/StopSignals.hpp"

#include <pthread.h>

#include <csignal>
#include <thread>

namespace base {

void onStopSignals(std::function<void()> onStop) {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Detached: it waits for the rest of the process's life.
    std::thread([stopSignals, onStop = std::move(onStop)] {
        int signal = 0;
        while (sigwait(&stopSignals, &signal) == 0) {
            if (onStop) onStop();
        }
    }).detach();
}

}  // namespace base
