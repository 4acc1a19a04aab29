#pragma once
// The VR exhibitions, "VR展厅", as current and past tabs.

#include "app/catalogue/QivExhibitionPager.hpp"

class VRAddViewController : public QivExhibitionPager {
protected:
    std::string pagerTitle() const override { return "VR展厅"; }
    std::shared_ptr<ui::ViewController> makePage(std::size_t index) override;
};
