/*
 * Builds the pager's two pages: index 0 is a QivBeginViewController with the records of state 0,
 * any other index a QivPastViewController with those of state 1.
 */
#include "app/catalogue/AddViewController.hpp"

#include "app/catalogue/QivBeginViewController.hpp"
#include "app/catalogue/QivPastViewController.hpp"

std::shared_ptr<ui::ViewController> AddViewController::makePage(std::size_t index) {
    // Each tab gets the search's exhibitions of its own state.
    if (index == 0) {
        auto page = makeExhibitionPage<QivBeginViewController>();
        page->goodList = recordsOfState(0);
        return page;
    }
    auto page = makeExhibitionPage<QivPastViewController>();
    page->goodList = recordsOfState(1);
    return page;
}
