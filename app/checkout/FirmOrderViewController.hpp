#pragma once
// The order confirmation (storyboard "FirmOrderStoryboard", scene
// "CommitOrder"): the preview of the first buying step, to be submitted as the
// second. Its address, lines, payment and submit come with the checkout's own
// work; until then it keeps what it was given.

#include <string>

#include "app/model/ModelForward.hpp"
#include "platform/ui/ViewController.hpp"

class FirmOrderViewController : public ui::ViewController {
public:
    void init() override;
    void viewDidLoad() override;
    void bindDataWithMom(const OrderModelPtr& preview) { preview_ = preview; }
    const OrderModelPtr& preview() const { return preview_; }

    // The cart-line text the submit sends back as `cart_id`.
    std::string totalString;
    // 0 buying at once, 1 from the cart.
    int ifcart = 0;

private:
    OrderModelPtr preview_;
};
