// Kovi's entry point: launches the application (the window with its root, the
// guide on the first start, the messaging client) and runs the main run loop,
// showing the key window on the desktop, until the process is asked to stop.
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "app/KoviStart.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/foundation/QivUiPresenter.hpp"
#include "platform/base/Heap.hpp"
#include "platform/base/Log.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/desktop/Shell.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/net/NetworkLibrary.hpp"

namespace {

// A little more than the main thread's heap grows by until the home page is shown.
constexpr std::size_t kHeapAhead = std::size_t{8} << 20;

// The desktop side of the process, begun before the launch: the window (or
// headless), `--screenshot`, and the stop signals. Start-up code goes before
// the call to it.
int runOnDesktop(desktop::Shell& shell) {
    base::logInfo("Kovi started; close the window or press Ctrl-C to stop");
    int status = shell.run();
    base::logInfo("Kovi stopped");
    return status;
}

// `--chat-tabs` is the "chat_tabs" setting (KOVI_CHAT_TABS) switched on; the
// other arguments are the desktop's.
std::vector<const char*> takeAppArguments(int argc, char** argv) {
    std::vector<const char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::string_view(argv[i]) == "--chat-tabs") {
            QivConfig config = QivConfig::shared();
            config.set("chat_tabs", "on");
            QivConfig::setShared(std::move(config));
        } else {
            rest.push_back(argv[i]);
        }
    }
    return rest;
}

}  // namespace

int main(int argc, char** argv) {
    desktop::stayOffAPrivateSessionBus();
    // Before any thread starts, so every thread leaves the stop signals to the one that waits for them.
    const auto stopSignals = desktop::takeStopSignals();
    base::applyStartUpSettings();
    kovi::stageChinesePhone();
    // The launch and the first frames take their memory from fresh heap.
    const std::jthread heapAhead = base::faultInHeapAhead(kHeapAhead);
    // Two things the launch needs within milliseconds take the main thread
    // tens of them, and run on threads of their own while it starts: the text
    // engine's set-up (the system's font configuration, the first font),
    // which the first screens wait for when they measure their first text,
    // and loading the network library (with what it brings), which the home
    // page's first request waits for. Both threads are joined on the way out
    // of main, so nothing is left loading while the process tears down.
    const std::jthread textEngine([] {
        // Then the fonts of the tab bar, the loading indicator and the home
        // page, in the order the launch and the first frame first use them:
        // each new font takes the engine milliseconds, most of them waiting
        // for threads it starts to look the font up.
        using gfx::Font;
        const Font firstFonts[] = {Font::system(10), Font::boldSystem(16), Font::system(14), Font::system(16),
                                   Font::boldSystem(28), Font::system(17), Font::system(9), Font::system(13),
                                   Font::boldSystem(12), Font::system(12)};
        const Font firstLatinFonts[] = {Font::system(17), Font::boldSystem(28), Font::system(12)};
        gfx::setUpTextEngine(firstFonts, firstLatinFonts);
    });
    const auto arguments = takeAppArguments(argc, argv);
    auto options = desktop::readShellOptions(static_cast<int>(arguments.size()), arguments.data(), "kovi");
    if (!options) return 2;
    // Meanwhile the display's connection is set up on a thread of its own and
    // the window's first pictures are made, while the main thread launches
    // (the launch then waits for the text engine instead of for the display).
    // The network library loads beside the connection, once the
    // display's own libraries are in: while a library loads, the dynamic
    // loader holds a lock that opening a library and starting a thread both
    // take, and the display's set-up opens its libraries first and neither
    // afterwards. For the same reason that thread first starts the work
    // queues' threads, which the launch hands work to. Without a display the
    // library loads as the launch starts.
    std::jthread networkLibrary;
    const auto loadNetworkLibrary = [&networkLibrary] {
        networkLibrary = std::jthread([] {
            base::WorkQueue::startThreads();
            net::openNetworkLibrary();
        });
    };
    desktop::Shell shell(*options, loadNetworkLibrary);
    if (!networkLibrary.joinable()) loadNetworkLibrary();
    // Server faults and short messages reach the member as alerts and toasts.
    QivPresenter::install(std::make_shared<QivUiPresenter>());
    kovi::stageDesktopWorld();
    kovi::launchApplication();
    const int status = runOnDesktop(shell);
    kovi::endApplication();
    return status;
}
