#pragma once
// The class choice of one kind of goods (publishType 1 painting, 2 video,
// 3 original): the publishing terms laid over it first, then the kind's
// second-level classes drawn as pictures; a class opens the publishing page,
// or for a video the upload that comes first.

#include <memory>
#include <vector>

#include "app/model/GoodsClassModel.hpp"
#include "app/seller/QivFillInfoViewController.hpp"
#include "app/seller/QivPostVieoViewController.hpp"
#include "app/seller/QivQianyanViewController.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class QivNewPublishSelectClassViewController : public ui::ViewController,
                                               public ui::TableViewDataSource,
                                               public ui::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "NewPublishSelectClassCell";

    void viewDidLoad() override;

    void loadQianyan();
    void jump2PImageWithClassModel(const std::shared_ptr<GoodsClassModel>& gcm, int publishType);
    void jump2PClothWithClassModel(const std::shared_ptr<GoodsClassModel>& gcm, int publishType);
    void jump2PVideoWithClassModel(const std::shared_ptr<GoodsClassModel>& gcm, int publishType);

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(array.size()); }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

    int publishType = 0;
    std::shared_ptr<ui::TableView> tableView;
    std::vector<std::shared_ptr<GoodsClassModel>> array;
    std::shared_ptr<QivQianyanViewController> qianyanVc;
    std::shared_ptr<QivFillInfoViewController> fillInfoVc;
    std::shared_ptr<QivPostVieoViewController> pVideoVc;

private:
    void didGetClasses(const std::shared_ptr<GoodsClassModel>& root);
};
