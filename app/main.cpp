// Kovi's entry point: boots the platform and runs the main run loop until
// the process is asked to stop.
#include <csignal>
#include <memory>

#include "app/foundation/QivUiPresenter.hpp"
#include "platform/base/Log.hpp"
#include "platform/base/RunLoop.hpp"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onStopSignal(int) { stopRequested = 1; }
}  // namespace

int main() {
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    auto& loop = base::RunLoop::main();
    // Server faults and short messages reach the member as alerts and toasts.
    QivPresenter::install(std::make_shared<QivUiPresenter>());
    base::logInfo("Kovi started; press Ctrl-C to stop");
    // A signal handler may not touch the loop, so a light poll notices it.
    base::Timer poll = base::Timer::scheduled(0.2, true, [&loop] {
        if (stopRequested) loop.quit();
    });
    loop.run();
    poll.invalidate();
    base::logInfo("Kovi stopped");
    return 0;
}
