#pragma once
// One member's dynamics (art-circle posts) on a screen of their own, page by
// page: pull down for the first page, pull up for the next. The signed-in
// member's own list is read with the session key and lets them delete their
// posts; anybody else's is read from the member's page, which needs no key.
// Each row is the member pages' post view.

#include <memory>
#include <optional>

#include "app/QivCore/PagedList.hpp"
#include "app/feed/DynamicViewCell.hpp"
#include "app/model/ModelForward.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class QivUserDynamicViewController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public DynamicViewCellDelegate {
public:
    void initWithMemberModel(MemberModelPtr member);
    void viewDidLoad() override;

    // The first page again, or the page after the last that came.
    void loadingOneData();
    void loadingMoreData();
    void backButtonClicked();
    // Deletes the post the button carries, at once.
    void dynamicDeleteBtClicked(CusButton& button) override;

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

    // Whether the list is the signed-in member's own.
    bool isOwn() const;
    // "我的动态", or "<nickname>的动态" (the member name without a nickname).
    std::string titleForMember() const;

    MemberModelPtr memberModel;
    SnsTracelogModelList dataArray;
    std::shared_ptr<ui::TableView> mTableView;
    PagedList<SnsTracelogModel> paging{dataArray};
    // The last page that came, from 1 (0 before the first).
    int curpage() const { return paging.page(); }

private:
    void setUpPaging();
    void loadingFinish();
};
