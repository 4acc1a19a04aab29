/*
 * Builds the tabs, QivBegin for index 0 and QivPast otherwise, and gives each page the pager's
 * goodList and member_id before returning it.
 */
#include "app/catalogue/ZsAddViewController.hpp"

#include "app/catalogue/QivBegin.hpp"
#include "app/catalogue/QivPast.hpp"

std::shared_ptr<ui::ViewController> ZsAddViewController::makePage(std::size_t index) {
    std::shared_ptr<QivExhibitionListPage> page;
    if (index == 0) {
        page = makeExhibitionPage<QivBegin>();
    } else {
        page = makeExhibitionPage<QivPast>();
    }
    page->goodList = goodList;
    page->member_id = member_id;
    return page;
}
