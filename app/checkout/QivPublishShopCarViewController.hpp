#pragma once
// The prototype cart: one fixed row, "编辑"/"取消" toggling edit mode, and
// "立即购买" leading to the prototype order submission.

#include <memory>
#include <vector>

#include "app/foundation/XFBaseViewController.hpp"
#include "platform/base/Value.hpp"
#include "platform/ui/TableView.hpp"

namespace ui {
class Button;
}

class QivPublishShopCarViewController : public XFBaseViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
public:
    void modifyButtonClick();
    void payButtonClick();
    void deleteButtonClick() {}

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::Button> deleteButton;
    std::shared_ptr<ui::Button> payButton;
    bool isChange = false;
    int page = 1;
    std::vector<base::Value> orderArray;

protected:
    void createViews() override;

private:
    // "编辑" outside edit mode, "取消" in it.
    void setRightBarButton();
};
