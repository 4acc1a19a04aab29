#pragma once
// The goods detail's evaluations: the caption and tabs closing the table's
// header, one row per evaluation and a row opening the full list and the
// writing of an evaluation.

#include <memory>
#include <optional>
#include <vector>

#include "app/catalogue/PaintDetailHost.hpp"
#include "app/model/GoodsModel.hpp"
#include "platform/ui/IndexPath.hpp"

namespace ui {
class TableView;
class TableViewCell;
class View;
class ViewController;
}  // namespace ui
class myButton;

class PaintDetailEvaluations : public std::enable_shared_from_this<PaintDetailEvaluations> {
  public:
    explicit PaintDetailEvaluations(std::weak_ptr<PaintDetailHost> host) : host_(std::move(host)) {}

    // The record whose evaluations show, each time one is loaded.
    void setGoods(const GoodsModelPtr& goods);
    // The caption and the tabs at `top` of the header; answers the header's bottom.
    double buildTabs(ui::View& header, double top, double width);
    std::shared_ptr<myButton> tab(int position) const;

    // The evaluations of one tab in place of those shown: 3 praise, 4 complaints, 2 buyers'.
    void load(int type);
    // Opens the writing of an evaluation; the detail loads again when it is left.
    void write();

    // Rows: the evaluations, then the row of the full list and the writing.
    int rowCount() const;
    double rowHeight(int row) const;
    std::shared_ptr<ui::TableViewCell> cell(ui::TableView& tableView, const ui::IndexPath& indexPath,
                                            double width);

  private:
    void tabClicked(myButton& button);
    void replied();
    void openThread(int row);
    void openList();

    std::weak_ptr<PaintDetailHost> host_;
    GoodsModelPtr goods_;
    std::vector<std::shared_ptr<myButton>> tabs_;
    std::shared_ptr<myButton> lastButton_;
    int pageCount_ = 1;
    std::shared_ptr<ui::ViewController> buyer_;
};
