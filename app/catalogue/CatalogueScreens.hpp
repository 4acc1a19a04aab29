#pragma once
// What the catalogue opens of the screen folders beside it (the checkout and
// the live videos). The catalogue may not include them, so the app's start-up
// (app/KoviStart.cpp) fills these in; anything left empty opens nothing.

#include <functional>
#include <memory>
#include <string>

#include "app/model/ModelForward.hpp"
#include "platform/ui/Forward.hpp"

struct CatalogueScreens {
    // The order confirmation for the preview of the first buying step, the
    // cart-line text it sends back on submit, and 0 (buying at once) or 1 (cart).
    std::function<std::shared_ptr<ui::ViewController>(const OrderModelPtr& preview, const std::string& totalString,
                                                      int ifcart)>
        orderConfirmation;
    // The checkout of one video goods.
    std::function<std::shared_ptr<ui::ViewController>(const GoodsModelPtr& goods)> videoCheckout;
    // The full-screen player of a bought video.
    std::function<std::shared_ptr<ui::ViewController>(const std::string& videoUrl)> videoBrowser;
    // The list of art videos of a goods class.
    std::function<std::shared_ptr<ui::ViewController>(int gc_id)> videoList;

    static CatalogueScreens& shared();
};
