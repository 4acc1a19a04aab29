#pragma once
// The sex picker: two rows, 男 and 女, none chosen at first; "确定" hands the
// chosen title back (none when no row was chosen) and pops.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/widgets/QivConfirmBarButton.hpp"
#include "platform/base/Value.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class QivSexViewControllerDelegate {
public:
    virtual ~QivSexViewControllerDelegate() = default;
    virtual void sexConfirm(const std::optional<std::string>& sex) = 0;
};

class QivSexViewController : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    void viewDidLoad() override;
    void editClicked();
    void backButtonClicked();

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return 40;
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

    std::weak_ptr<QivSexViewControllerDelegate> delegate;
    std::shared_ptr<ui::TableView> mTableView;
    std::vector<base::Value> dataArray;
    // The title of the row chosen last.
    std::optional<std::string> sex;
    QivConfirmBarButton confirmButton;
};
