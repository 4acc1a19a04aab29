#pragma once
// "买卖", the first screen of its tab: a picture with two ways on, buying
// (the member's mine page) and selling (the seller centre).

#include <memory>

#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/ViewController.hpp"

class QivBuyAndSellViewController : public ui::ViewController {
public:
    void init() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void buy();
    void sell();

    std::shared_ptr<ui::ImageView> backImg;
    std::shared_ptr<ui::Button> upBtn;
    std::shared_ptr<ui::Button> downBtn;
};
