#pragma once
// The buy-and-sell entry, first screen of the "买卖" tab (storyboard
// "QivBuyAndSellViewController", scene "BuyAndSell"). Its rows come with the
// seller centre's own work.

#include "platform/ui/ViewController.hpp"

class QivBuyAndSellViewController : public ui::ViewController {
public:
    void init() override;
    void viewDidLoad() override;
};
