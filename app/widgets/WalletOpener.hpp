#pragma once
// The wallet for screens of other folders (the live room sends a member short
// of dorlo to recharge): the app's start-up registers how it is made. Without
// one, nothing opens, as a message to an absent object would.
//
//   if (auto wallet = WalletOpener::wallet(1)) navigationController()->pushViewController(wallet, true);

#include <functional>
#include <memory>

#include "platform/ui/Forward.hpp"

class WalletOpener {
public:
    using Factory = std::function<std::shared_ptr<ui::ViewController>(int selectRecharge)>;

    // The wallet, set to hide the bottom bar when pushed; on the recharge tab
    // when `selectRecharge` is 1, else on the withdraw tab. Null before a
    // factory is registered.
    static std::shared_ptr<ui::ViewController> wallet(int selectRecharge);
    static void registerFactory(Factory factory);
};
