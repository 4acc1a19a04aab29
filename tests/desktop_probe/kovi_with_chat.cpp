// A test program, not shipped: Kovi as its own main starts and ends it, with
// a chat screen pushed over the first tab once launched, telling on its output
// when the chat is open, so that a test can stop it as a person would.
//
//   kovi_chat_probe [--screenshot FILE [--after SECONDS]]

#include <iostream>
#include <memory>

#include "app/KoviStart.hpp"
#include "app/chat/ChatViewController.hpp"
#include "platform/base/Heap.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/desktop/Shell.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/Window.hpp"

int main(int argc, char** argv) {
    base::applyStartUpSettings();
    const auto stopSignals = desktop::takeStopSignals();
    auto options = desktop::readShellOptions(argc, argv, "kovi_chat_probe");
    if (!options) return 2;
    kovi::launchApplication();
    auto window = ui::Window::keyWindow();
    auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(window ? window->rootViewController() : nullptr);
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs ? tabs->selectedViewController() : nullptr);
    if (!nav) {
        std::cerr << "probe: no navigation to push the chat on" << std::endl;
        return 1;
    }
    auto chat = std::make_shared<ChatViewController>();
    chat->initWithChatter("kovi_member_bob", false);
    nav->pushViewController(chat, false);
    chat.reset();
    // Told from inside the run loop: a stop asked for from then on ends it.
    base::RunLoop::main().post([] { std::cout << "probe: chat open" << std::endl; });
    const int status = desktop::runShell(*options);
    kovi::endApplication();
    return status;
}
