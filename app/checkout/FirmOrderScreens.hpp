#pragma once
// What the order confirmation opens of the screen folders beside it (the
// address book and the buyer's orders). The checkout may not include them, so
// the app's start-up (app/KoviStart.cpp) fills these in; anything left empty
// opens nothing.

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
    // The buyer's orders, opened on those awaiting payment.
    std::function<std::shared_ptr<ui::ViewController>()> buyerOrders;

    static FirmOrderScreens& shared();
};
