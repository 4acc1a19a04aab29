#pragma once
// "订单详情" of one refund or return request, opened from a goods row of the
// seller's refund list: the goods of the order, then the order number, the
// amount asked for and the buyer's description. It reads only the record.

#include <memory>

#include "app/model/ModelForward.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/ViewController.hpp"

class AutoContentSizeScrollView;
class LinerLayoutVIew;

class QivRefundDetailViewController : public ui::ViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 125;
    static constexpr double kPaymentHeight = 210;

    ~QivRefundDetailViewController() override;
    void setModel(const RefundReturnModelPtr& model);
    const RefundReturnModelPtr& model() const { return model_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView&, int) override;
    std::optional<double> tableView_heightForFooterInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> tableView_viewForFooterInSection(ui::TableView&, int) override;

    std::shared_ptr<AutoContentSizeScrollView> scrollView;
    std::shared_ptr<LinerLayoutVIew> linerView;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::View> bottomBackView;
    std::shared_ptr<ui::View> payView;
    std::shared_ptr<ui::TextView> reasonView;
    // "退货运单:…" once the buyer has sent the goods back.
    std::shared_ptr<ui::Label> waybillLabel;

    // The goods table keeps the height of its content (it does not scroll).
    void addKVO();
    void removeKVO();
    void reframeTabView();
    void addBackBarButtonItem();
    void backToPreViewController();

private:
    void initSubView();
    double tableHeight() const;

    RefundReturnModelPtr model_;
};
