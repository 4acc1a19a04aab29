#pragma once
// What the seller's three on-sale screens (paintings, originals, videos)
// share: the goods of one review state a tab, paged; ticking rows or all of
// them; deleting, taking off or putting back on the shelf what is ticked,
// after a confirmation; and the editing page of a row.
//
// The list changes only when a reply arrives, and only a reply to the newest
// request of the tab that shows: a reload for another tab that fails leaves
// the rows and the tab they belong to, so the ticked ids a batch sends are
// always of the rows in view.

#include <memory>
#include <string>
#include <vector>

#include "app/foundation/XFBaseViewController.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/seller/LKScrollView.hpp"
#include "app/seller/OnSellFooterView.hpp"
#include "app/seller/QivEditGoodsViewController.hpp"
#include "app/seller/QivOnSellDrawTableViewCell.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/TableView.hpp"

class QivOnSellListViewController : public XFBaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::AlertViewDelegate {
public:
    static constexpr int kDeleteTag = 111;
    static constexpr int kPullOffTag = 112;
    static constexpr int kPullOnTag = 113;
    static constexpr const char* kBusyText = "请求数据中";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void setState(int newState) { state = newState; }

    void pullDownOnSellRequest();
    void pullUpOnSellRequest();
    void endfresh();
    void allGoodsBtnStateClick();
    void delBtnClick();
    void offShelvesBtnClick();
    void onShelvesBtnClick();
    // The tab strip's report: the tab's index from 0.
    void selectTab(int index);
    // "12,7,30": the ticked goods in the order they were ticked.
    std::string selectedIds() const;

    int tableView_numberOfRowsInSection(ui::TableView&, int) override {
        return static_cast<int>(onSellArray.size());
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return OnSellRowBase::kRowHeight;
    }
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    int state = 1;
    int page = 1;
    std::vector<GoodsModelPtr> onSellArray;
    std::vector<GoodsModelPtr> selectArray;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<LKScrollView> scroll;
    std::shared_ptr<QivEditGoodsViewController> editPage;

    // The footer of the screen, whatever its class.
    virtual std::shared_ptr<OnSellFooterBase> footer() const = 0;
    // The review state of the rows in view.
    int shownState() const { return shownState_; }

protected:
    struct Kind {
        const char* title;
        std::vector<std::string> tabs;
        int pType;
        // The review state whose tab hides the footer (0: none).
        int footerHiddenIn;
    };
    virtual const Kind& kind() const = 0;
    // The screen's list operation.
    virtual void requestList(int type, int curpage, QivStartBlock start, QivListBlock<GoodsModel> done,
                             QivFaileBlock failed) = 0;
    virtual std::shared_ptr<OnSellRowBase> makeRow() const = 0;
    virtual std::shared_ptr<OnSellFooterBase> makeFooter() = 0;

    void createFields() override;
    void createViews() override;
    void createEvents() override;

private:
    // The editing page was opened and not come back from yet.
    bool editing_ = false;
    void buildFooter();
    void didReload(unsigned generation, int asked, const std::vector<GoodsModelPtr>& goods);
    void didLoadPage(unsigned generation, int asked, const std::vector<GoodsModelPtr>& goods);
    void didFail(unsigned generation, int asked, const base::Error& error);
    void resetSelectAll();
    void showState(int shown);
    void tick(const GoodsModelPtr& goods);
    void edit(const GoodsModelPtr& goods);
    void confirm(int tag, const char* message);
    void batch(void (*operation)(const std::string&, const std::string&, QivStartBlock, QivTextBlock, QivFaileBlock),
               const char* doneText);

    unsigned generation_ = 0;
    bool reloading_ = false;
    bool loadingPage_ = false;
    int shownState_ = 1;
};
