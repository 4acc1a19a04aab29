#pragma once
// The checkout of one video goods. Its payment comes with the checkout's own
// work; until then it keeps the goods it was given.

#include "app/model/ModelForward.hpp"
#include "platform/ui/ViewController.hpp"

class QivVideoDownLoadViewController : public ui::ViewController {
public:
    void init() override;
    void viewDidLoad() override;

    GoodsModelPtr goods;
};
