#pragma once
// A scrolling view of cells of different heights in equal columns, each new
// cell going to the column that is shortest at that moment. Frames are worked
// out once per reloadData; only the cells whose frames meet the visible area
// exist as views, and those scrolled away wait in per-identifier reuse sets.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/widgets/XXBWaterFlowViewCell.hpp"
#include "platform/ui/ScrollView.hpp"

enum class XXBWaterFlowViewMarginType { Top = 0, Bottom = 1, Left = 2, Right = 3, Column = 4, Row = 5 };

class XXBWaterFlowViewDataSource {
public:
    virtual ~XXBWaterFlowViewDataSource() = default;
    virtual int numberOfCellsInWaterFlowView(XXBWaterFlowView& view) = 0;
    virtual std::shared_ptr<XXBWaterFlowViewCell> waterFlowView_cellAtIndex(XXBWaterFlowView& view, int index) = 0;
    virtual int numberOfColumnsInWaterFlowView(XXBWaterFlowView&) { return 3; }
};

class XXBWaterFlowViewDelegate : public ui::ScrollViewDelegate {
public:
    virtual double waterFlowView_heightAtIndex(XXBWaterFlowView&, int) { return 70; }
    virtual double waterFlowView_marginForType(XXBWaterFlowView&, XXBWaterFlowViewMarginType) { return 8; }
    virtual void waterFlowView_didSelectAtIndex(XXBWaterFlowView&, int) {}
};

class XXBWaterFlowView : public ui::ScrollView {
public:
    // Both held weakly; setting either reloads.
    std::shared_ptr<XXBWaterFlowViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<XXBWaterFlowViewDataSource> dataSource);
    std::shared_ptr<XXBWaterFlowViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<XXBWaterFlowViewDelegate> delegate);

    // Works every frame and the content size out again; the cells follow at
    // the next layout pass.
    void reloadData();
    std::shared_ptr<XXBWaterFlowViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // The width the margins and the column count leave each column.
    double cellWidth() const;

    const std::vector<gfx::Rect>& cellFrames() const { return cellFrames_; }
    // The cells now on screen, by index.
    const std::map<int, std::shared_ptr<XXBWaterFlowViewCell>>& displayingCells() const { return displayingCells_; }
    std::size_t reusableCellCount(const std::string& identifier) const;

    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override;
    void tapEnded(const ui::Touch& touch) override;

private:
    double margin(XXBWaterFlowViewMarginType type) const;
    int columns() const;
    // Shows the cells that came into view and sets aside those that left it.
    void tile();

    std::weak_ptr<XXBWaterFlowViewDataSource> dataSource_;
    std::weak_ptr<XXBWaterFlowViewDelegate> delegate_;
    std::vector<gfx::Rect> cellFrames_;
    // Both never fall as the index grows, so the cells that may be on screen
    // are found by bisection: the deepest bottom edge up to each index, and
    // the highest top edge from each index on.
    std::vector<double> bottomsUpTo_;
    std::vector<double> topsFrom_;
    std::map<int, std::shared_ptr<XXBWaterFlowViewCell>> displayingCells_;
    std::map<std::string, std::vector<std::shared_ptr<XXBWaterFlowViewCell>>> reusableCellDict_;
    bool tiling_ = false;
};

template <class Cell>
std::shared_ptr<Cell> XXBWaterFlowViewCell::cellWithWaterFlowView(XXBWaterFlowView& view,
                                                                  const std::string& identifier) {
    if (auto free = std::dynamic_pointer_cast<Cell>(view.dequeueReusableCellWithIdentifier(identifier))) return free;
    auto cell = std::make_shared<Cell>();
    cell->init();
    cell->setIdentifier(identifier);
    return cell;
}
