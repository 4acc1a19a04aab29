/*
 * Hands out one process-wide set of screen openers, created on first use.
 */
#include "app/checkout/CheckoutScreens.hpp"

CheckoutScreens& CheckoutScreens::shared() {
    static CheckoutScreens screens;
    return screens;
}
