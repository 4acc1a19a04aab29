#pragma once
// "地址管理": a plain list of the member's addresses, each row editing or
// deleting its address (a delete goes at once, without a question); "添加"
// opens the form. It loads again whenever "refleshAddressListView" is posted.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "app/widgets/CusButton.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {
class BarButtonItem;
}

class QivAddressCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "QivAddressCell";

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void refleshData(const AddressModelPtr& address, double cellwidth, double cellheight);

    std::shared_ptr<ui::View> contentBgView;
    std::shared_ptr<ui::Label> nameLable, addressLable, phoneLable;
    std::shared_ptr<CusButton> editButton, deleteButton;
    // The list's actions are on the buttons.
    bool wired = false;
};

class QivAddressListViewController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
public:
    void viewDidLoad() override;

    void loadingData();
    // "添加": black on a clear 42 x 44 button, opening the form for a new address.
    std::shared_ptr<ui::BarButtonItem> rightButtonWithTitle(const std::string& title);
    void editClicked();
    void editButtonClicked(ui::Control& sender);
    void deleteButtonClicked(ui::Control& sender);

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return 147;
    }

    std::shared_ptr<ui::TableView> mTableView;
    std::vector<AddressModelPtr> dataArray;

private:
    void backButtonClicked();
    void listArrived(const std::vector<AddressModelPtr>& addresses);
    void listFailed(const base::Error& error);
    void deleted(const AddressModelPtr& address);
    void openForm(const AddressModelPtr& address);
};
