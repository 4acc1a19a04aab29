#pragma once
// What the checkout opens of the screen folders beside it. The checkout may
// not include them, so the app's start-up (app/KoviStart.cpp) fills these in;
// anything left empty opens nothing.

#include <functional>
#include <memory>

#include "platform/ui/Forward.hpp"

struct CheckoutScreens {
    // A new buyer's order list, on its tab of the orders awaiting payment.
    std::function<std::shared_ptr<ui::ViewController>()> buyerOrderList;
    // A new list of the videos the member has bought.
    std::function<std::shared_ptr<ui::ViewController>()> boughtVideos;

    static CheckoutScreens& shared();
};
