#pragma once
// "新评论" (type 1): comments other members left on the member's posts, or
// "新回复" (type 3): their replies to the member's comments, as the server
// reports them as new. Rows open nothing; an empty or failed list says so.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "platform/base/Error.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class QivNewCommentViewController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
public:
    static constexpr std::int32_t kComments = 1;
    static constexpr std::int32_t kReplies = 3;

    void initWithType(std::int32_t type);
    void viewDidLoad() override;

    void loadingData();
    // The height reserved for the record's row.
    double getCellHeight(const SnsCommentModel& comment);

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataArray.size()); }
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;

    std::int32_t commentType = 0;
    std::shared_ptr<ui::TableView> mTableView;
    std::vector<SnsCommentModelPtr> dataArray;

private:
    void didLoad(const std::vector<SnsCommentModelPtr>& comments);
    void didFail(const base::Error& error);
};
