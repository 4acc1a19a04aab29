#pragma once
// The address book the order confirmation opens from the orders' folder
// beside it (the buyer's orders are in CheckoutScreens). The checkout may not
// include it, so the app's start-up (app/KoviStart.cpp) fills this in; left
// empty, the address row opens nothing.

#include <functional>
#include <memory>

#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/Forward.hpp"

struct FirmOrderScreens {
    using AddressPick = base::Callback<void(const AddressModelPtr& address)>;

    // The address book in its picking mode: a tap on an address hands it to
    // `pick` and closes the book.
    std::function<std::shared_ptr<ui::ViewController>(AddressPick pick)> addressBook;

    static FirmOrderScreens& shared();
};
