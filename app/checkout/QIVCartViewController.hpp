#pragma once
// The member's cart (storyboard "QIVCartCoreStoryboard", scene "cartMainVc"):
// store blocks with their lines, select-all, the selected total and the settle
// button, edit-all with the delete-selected panel. The cart itself lives on the
// server and is shared by every tab; each navigation stack opens its own screen
// over it (a screen stands on one stack only), and each screen reloads it
// whenever it appears.

#include <memory>
#include <string>
#include <vector>

#include "app/foundation/Money.hpp"
#include "app/model/ModelForward.hpp"
#include "app/checkout/CartSkeletonViewController.hpp"

class AutoContentSizeScrollView;
class FirmOrderViewController;
class LinerLayoutVIew;
class StoreItemViewController;
namespace ui {
class Button;
class Label;
}  // namespace ui

class QIVCartViewController : public CartSkeletonViewController {
public:
    // The member's one cart, on a new screen for the caller's navigation
    // stack: a screen stands on one stack only, the cart behind it is shared.
    static std::shared_ptr<QIVCartViewController> shareCartVC();

    void init() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Resets the select-all and the total, then asks for the cart (requestStoreData).
    void PullRefresh();
    void requestStoreData();
    // "12|1,15|3,20|2": the selected lines in store and line order.
    std::string getAllSelectedIds() const;
    bool isChildsAllSelect() const;
    Money calulateTotalFee() const;
    int calulateTotalNum() const;

    void editAllBTNCLick();
    void selectAllClick();
    void delMoreClick();
    void jiesuanBTNClick();
    void backBtnClick();

    std::shared_ptr<AutoContentSizeScrollView> mainScrollView;
    std::shared_ptr<LinerLayoutVIew> rootLinerView;
    std::shared_ptr<ui::Button> editAllBtn, selectAllbtn, jiesuanBtn, delMoreBtn;
    std::shared_ptr<ui::View> state2View, indicatorView;
    std::shared_ptr<ui::Label> totalFeeLabel, emptyLabel;
    std::shared_ptr<FirmOrderViewController> firmOrderVc;
    std::vector<std::shared_ptr<StoreItemViewController>> storeControllers;
    StoreModelList StoreList;

protected:
    void initView() override;
    void initWdigets() override;
    // The pull-down reloads the cart.
    void initEvent() override;

private:
    void confWithDatas(const StoreModelList& stores);
    void creatStoreItemViewWithData(const StoreModelPtr& store);
    // The pull-down header stops; the busy cover shows while a deletion is out.
    void onLoaded();
    void onDeling();
    void onDeled();
    void totalsChanged();

    // The first buying step is out.
    bool settling_ = false;
};
