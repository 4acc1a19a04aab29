#pragma once
// A table of dorlo packages under the member's count: in mode 1 (recharge) the
// chosen row stays marked, in mode 2 (exchange) every tap is a new choice.
// The chosen row's index goes to `block`.

#include <memory>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/base/Value.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/View.hpp"

class QivDorloView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr int kRechargeMode = 1;
    static constexpr int kExchangeMode = 2;

    void initWithFrame(const gfx::Rect& frame) override;

    void bindDataWithArr(std::vector<base::Value> rows, int mode, base::Callback<void(int row)> selectItem);

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(array.size()); }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return 50.0;
    }
    void tableView_willDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath&) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::shared_ptr<ui::TableView> tableView;
    // Which Dorlo the count is: "可用" the member's own, "收到" received as gifts.
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> dorloLabel;
    std::vector<base::Value> array;
    int selectType = kRechargeMode;
    base::Callback<void(int row)> block;

private:
    std::shared_ptr<ui::View> makeHeader(double width);
    void showTitle();

    std::shared_ptr<ui::ImageView> coin_;
};
