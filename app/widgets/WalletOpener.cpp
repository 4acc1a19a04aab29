/*
 * Keeps a single factory, empty at first, and calls it for each wallet asked for; registering
 * another replaces the one before.
 */
#include "app/widgets/WalletOpener.hpp"

#include "platform/ui/ViewController.hpp"

namespace {

WalletOpener::Factory& walletOpenerFactory() {
    static WalletOpener::Factory factory;
    return factory;
}

}  // namespace

std::shared_ptr<ui::ViewController> WalletOpener::wallet(int selectRecharge) {
    const auto& factory = walletOpenerFactory();
    return factory ? factory(selectRecharge) : nullptr;
}

void WalletOpener::registerFactory(Factory factory) { walletOpenerFactory() = std::move(factory); }
