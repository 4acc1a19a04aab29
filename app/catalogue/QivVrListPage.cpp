/*
 * Fills a banner list with the VR exhibitions of one type and opens the chosen one in a web
 * screen.
 */
#include "app/catalogue/QivVrListPage.hpp"

#include "app/catalogue/QivVRWebViewController.hpp"

void QivVrListPage::loadRows() {
    goodList.clear();
    tableView->reloadData();
    if (intoHome != 1) return;
    VrExhibitionModel::vrexhibition_listWithtype(
        type_, {},
        base::bind(weakSelf<QivVrListPage>(),
                   [](QivVrListPage& s, const VrExhibitionModelList& halls) {
                       s.goodList = halls;
                       s.tableView->reloadData();
                   }),
        {});
}

void QivVrListPage::openRow(std::size_t row) {
    auto web = std::make_shared<QivVRWebViewController>();
    web->init();
    // Set before the push, since the web screen reads the model when its view loads.
    web->vrModel = goodList[row];
    push(web);
}
