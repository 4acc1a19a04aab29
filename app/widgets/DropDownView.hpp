#pragma once
// The drop-down list that filters goods lists by goods class: it opens
// downwards to a white list of class names, at most seven rows high, ticks the
// chosen row and tells its delegate which class was chosen at which level.
//
// Screens cascade up to three menus: level 0 lists the first-level classes,
// a choice there opens a type-2 menu of its gc2 children, a choice there a
// type-1 menu of the gc3 children. Each menu is created at the place it opens,
// one row high, and opens as soon as it has rows:
//
//   auto menu = ui::makeView<DropDownView>({0, 40, 107, 36});
//   menu->setDropType(0);
//   menu->setDelegete(self);
//   view()->addSubview(menu);
//   menu->setTableArray(tree->gc1);

#include <memory>
#include <vector>

#include "app/model/GoodsClassModel.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"

class DropDownView;

// Which operation a menu reports through depends on its dropType; screens
// rely on this pairing: 0 -> getGoodsClassModel, 1 -> getSecondGoodsClassModel,
// 2 -> getThirdGoodsClassModel.
class GoodsClassDelegate {
public:
    virtual ~GoodsClassDelegate() = default;
    virtual void getGoodsClassModel(const GoodsClassModelPtr&, DropDownView&, int) {}
    virtual void getSecondGoodsClassModel(const GoodsClassModelPtr&, DropDownView&, int) {}
    virtual void getThirdGoodsClassModel(const GoodsClassModelPtr&, DropDownView&, int) {}
};

class DropDownView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr int kMaxVisibleRows = 7;

    void initWithFrame(const gfx::Rect& frame) override;

    // Stores the rows and opens the menu; once per menu.
    void setTableArray(const std::vector<GoodsClassModelPtr>& tableArray);
    // Opens a closed menu, closes an open one.
    void dropdown();
    void hidesDropDownView();
    // Replaces the rows without changing the size.
    void reloadTableArray(const std::vector<GoodsClassModelPtr>& tableArray);
    void reloadTableView();
    // One shared menu, made with the frame of the first call.
    static std::shared_ptr<DropDownView> sharedDropDownView(const gfx::Rect& frame);

    bool showList() const { return showList_; }
    double tabheight() const { return tabheight_; }
    double frameHeight() const { return frameHeight_; }
    double cellHeight() const { return cellHeight_; }
    const std::shared_ptr<ui::TableViewCell>& selectCell() const { return selectCell_; }
    std::shared_ptr<GoodsClassDelegate> delegete() const { return delegete_.lock(); }
    void setDelegete(std::weak_ptr<GoodsClassDelegate> delegete) { delegete_ = std::move(delegete); }
    const std::shared_ptr<ui::TableView>& tv() const { return tv_; }
    int dropType() const { return dropType_; }
    void setDropType(int dropType) { dropType_ = dropType; }
    const std::vector<GoodsClassModelPtr>& tableArray() const { return tableArray_; }
    const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }
    const std::shared_ptr<ui::ImageView>& downImage() const { return downImage_; }
    void setDownImage(const std::shared_ptr<ui::ImageView>& view) { downImage_ = view; }

    // Data source and delegate of the list.
    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return cellHeight_;
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void open();
    void close();
    void setHeights(double viewHeight, double tableHeight);
    void markChosen(const std::shared_ptr<ui::TableViewCell>& cell, bool tick);

    bool showList_ = false;
    double tabheight_ = 0;
    double frameHeight_ = 0;
    double cellHeight_ = 0;
    std::shared_ptr<ui::TableViewCell> selectCell_;
    // The chosen row, so that a cell refilled for it (after closing, or
    // scrolling back) shows the choice again.
    std::optional<int> chosenRow_;
    std::weak_ptr<GoodsClassDelegate> delegete_;
    std::shared_ptr<ui::TableView> tv_;
    int dropType_ = 0;
    std::vector<GoodsClassModelPtr> tableArray_;
    std::shared_ptr<ui::Label> textLabel_;
    std::shared_ptr<ui::ImageView> downImage_;
};
