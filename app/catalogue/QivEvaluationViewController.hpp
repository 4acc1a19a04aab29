#pragma once
// Every evaluation of one goods, page by page, under four tabs: "全部",
// "买家评论", "好评", "吐槽". A last row opens the writing of an evaluation;
// a cell's show-all button opens the reply thread.
//
//   auto list = std::make_shared<QivEvaluationViewController>();
//   list->init();
//   list->resaultGoods = goods;
//   navigationController()->pushViewController(list, true);

#include <memory>
#include <vector>

#include "app/QivCore/PagedList.hpp"
#include "app/model/EvaluationModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class myButton;

class QivEvaluationViewController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
public:
    static constexpr int kFirstTabTag = 100;
    static constexpr double kFooterHeight = 12;
    static constexpr double kWriteRowHeight = 37;

    GoodsModelPtr resaultGoods;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The page last asked for, of the selected tab.
    void loadData();
    void HeadRefresh();
    void footRefresh();
    void backButtonClicked();

    // --- Read by tests.
    const std::vector<EvaluationModelPtr>& evaluations() const { return list_; }
    int pageCount() const { return paging.page(); }
    int evaluationType() const { return evaluationType_; }
    int isAll() const { return is_all_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    std::shared_ptr<myButton> tab(int position) const;

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForFooterInSection(ui::TableView&, int) override { return kFooterHeight; }
    std::shared_ptr<ui::View> tableView_viewForFooterInSection(ui::TableView&, int) override;

private:
    void tabClicked(myButton& button);
    void setUpPaging();
    void cellReplied(int row);
    void openThread(int row);
    void openWriting();

    std::vector<EvaluationModelPtr> list_;
    // The selected tab's pages into list_.
    PagedList<EvaluationModel> paging{list_};
    int evaluationType_ = 1;
    int is_all_ = 1;
    std::shared_ptr<myButton> lastButton_;
    std::vector<std::shared_ptr<myButton>> tabs_;
    std::shared_ptr<ui::TableView> tableView_;
};
