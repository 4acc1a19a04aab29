#pragma once
// The results of a local member search: one member row per record, without
// the follow button, and a block told which record was tapped.

#include <any>
#include <memory>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/ui/TableView.hpp"

class UserSearchTableView : public ui::TableView, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    using ClickCellBlock = base::Callback<void(const std::any& record)>;

    // Makes the table its own data source and delegate.
    void initWithFrame_style(const gfx::Rect& frame, ui::TableViewStyle style);
    void bindClickCellBlock(ClickCellBlock block) { clickCellBlock = std::move(block); }
    // MemberModelPtr or SnsFriendModelPtr records; none found says so.
    void setDataArray(std::vector<std::any> records);

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataArray.size()); }
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 60; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::vector<std::any> dataArray;
    ClickCellBlock clickCellBlock;
};
