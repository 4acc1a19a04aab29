/*
 * Keeps the one shared address book opener, created on first use.
 */
#include "app/checkout/FirmOrderScreens.hpp"

FirmOrderScreens& FirmOrderScreens::shared() {
    static FirmOrderScreens screens;
    return screens;
}
