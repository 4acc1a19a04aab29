#pragma once
// The list of every bulletin, "公告列表": one row each, title over date, on the
// bulletins' background picture. A row opens the bulletin's page.

#include <memory>

#include "app/model/ArticleModel.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class QivBulletinViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 51;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // The first page of bulletins; there is no paging.
    void loadData();

    int numberOfSectionsInTableView(ui::TableView&) override { return static_cast<int>(articleList.size()); }
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return kRowHeight;
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    ArticleModelList articleList;
    std::shared_ptr<ui::TableView> tableView;

private:
    void hideTabBar();
};
