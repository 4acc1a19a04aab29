#pragma once
// "收货地址": the member's address book. Opened to choose (isFromGood), a
// tapped address goes to selectNewAddressBlockEvent and the book closes;
// otherwise a tap offers to make it the default. In both, addresses are
// added, edited (in the editor) and deleted. Pulling the list down loads it
// again; a failed load says so in the list.

#include <memory>
#include <optional>
#include <vector>

#include "app/addresses/AddressTableViewCell.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class AddressViewController : public ui::ViewController,
                              public ui::AlertViewDelegate,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public AddressTableViewCellDelegate {
public:
    static constexpr const char* kStoryboard = "StoryboardMine";
    static constexpr const char* kIdentifier = "addressVC_id";

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    bool isFromGood = false;
    base::Callback<void(const AddressModelPtr& address)> selectNewAddressBlockEvent;

    void getAddressListRequest();
    void addAddress();
    void editAddress(int row) override;
    void deleteAddress(int row) override;
    // Both pop the book.
    void backBtn();
    void backButtonClicked();

    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;
    int tableView_numberOfRowsInSection(ui::TableView&, int) override {
        return static_cast<int>(addressArray.size());
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return 126;
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::vector<AddressModelPtr> addressArray;
    int selectTag = -1;
    // The bar's title, in Helvetica-Bold 20.
    std::shared_ptr<ui::Label> titleLab;
    // The bar's title label of the address screens: Helvetica-Bold 20, centred.
    static std::shared_ptr<ui::Label> makeTitleLab();
    std::shared_ptr<ui::TableView> myTableView;
    std::shared_ptr<ui::Button> addAddressBtn;
    std::shared_ptr<ui::View> tabBarView;

private:
    void initView();
    void listArrived(const std::vector<AddressModelPtr>& addresses);
    void listFailed();
    void endRefreshing();
    void openEditor(const AddressModelPtr& address);
    // The address of the row the alert concerns, if the list still holds it.
    AddressModelPtr selected() const;
};
