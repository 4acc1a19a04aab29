#pragma once
// The marketplace's exhibitions, "展览", as current and past tabs. Opened from
// the home page's exhibition section with `intoHome` 1, or by the search
// with its exhibitions and filters (`intoHome` 0).
//
//   auto pager = std::make_shared<AddViewController>();
//   pager->init();
//   pager->intoHome = 1;
//   nav->pushViewController(pager, true);

#include "app/catalogue/QivExhibitionPager.hpp"

class AddViewController : public QivExhibitionPager {
protected:
    std::shared_ptr<ui::ViewController> makePage(std::size_t index) override;
};
