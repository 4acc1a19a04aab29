#pragma once
// The "我的" page: the member's header with balance and counter tiles over a
// short settings menu. It is the member's door to the cart, likes, orders,
// bought videos, vouchers, addresses, wallet and own main page, and reloads
// whenever "refleshMineView" is posted.

#include <memory>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "app/shell/MineHeadView.hpp"
#include "platform/base/Value.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class QivMineViewController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public MineHeadViewDelegate {
public:
    static constexpr double kRowHeight = 40;
    // The bought videos opened from the counter return here.
    static constexpr int kBoughtVideosBackOneScreen = 3;

    void init() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void refleshTableView();
    void loadingMemberInfo();
    // Whether a member is signed in; a visitor is sent to the login screen.
    bool checkLogin();
    void buttonClickEvent();
    void loginOutBtClicked();
    void logoutHXAction();

    // MineHeadViewDelegate
    void loginButtonClicked() override;
    void shopCardButtonClicked() override;
    void likeButtonClicked() override;
    void orderButtonClicked() override;
    void balanceBtClicked() override;
    void enterMain() override;
    void videoButtonClicked() override;
    void quanButtonClicked() override;
    void addressButtonClicked() override;

    // Table
    int numberOfSectionsInTableView(ui::TableView&) override { return static_cast<int>(dataArray.size()); }
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return kRowHeight;
    }
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView&, int) override { return 18; }
    std::optional<double> tableView_heightForFooterInSection(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> tableView_viewForFooterInSection(ui::TableView&, int) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

    std::shared_ptr<ui::TableView> mTableView;
    // One array of row dictionaries ("name", "namecount", "type") per section.
    std::vector<std::vector<base::Value>> dataArray;
    // The member of the last successful member_info reply.
    MemberModelPtr memberModel;
    std::shared_ptr<ui::ViewController> addressVC;
    std::shared_ptr<MineHeadView> headView;
    std::shared_ptr<ui::Button> logoutButton;

private:
    void push(const std::shared_ptr<ui::ViewController>& screen);
    void setTileTitles(const MemberModelPtr& stored);
    bool isFirstScreen() const;
};
