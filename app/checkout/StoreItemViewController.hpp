#pragma once
// One store of the cart, used for its view only: a header with the store's
// select-all, picture, name and arrow, its total and its own "编辑/完成"
// switch, then its lines with a split line between each two. It sums exactly
// what its selected lines report and tells the cart when a line changed and
// when its total text changed.
//
//   auto block = std::make_shared<StoreItemViewController>();
//   block->bindDatasWithSelectChangeBlock(changed, changed, store, width);
//   rootLinerView->addSubview(block->view());

#include <memory>
#include <string>
#include <vector>

#include "app/checkout/CartItemViewController.hpp"
#include "app/foundation/Money.hpp"
#include "app/model/StoreModel.hpp"
#include "platform/base/Callback.hpp"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class StoreItemViewController : public CartSkeletonViewController {
public:
    static constexpr double kHeaderHeight = 44;
    static constexpr double kSplitLineHeight = 2;

    // Call before the view loads: the block builds itself when it does.
    // `selectChangeBlock` hears every change of a line's selection or
    // quantity, `priceChangeBlock` every change of the total's text.
    void bindDatasWithSelectChangeBlock(base::Callback<void()> selectChangeBlock,
                                        base::Callback<void()> priceChangeBlock, const StoreModelPtr& datas,
                                        double width);

    void selectAll();
    void CancelSelectAll();
    void editAll();
    void CancelEditAll();
    // Removes the selected lines after the cart deleted them on the server.
    void delAllSeted();

    // ",12|1,15|3": a comma, the id, "|" and the quantity of each selected line.
    std::string getAllSelectIds() const;
    bool isChildsAllSelect() const;
    // Sets the total's text when it changed.
    Money calculateTotalFee();
    int calculateSelectNum() const;

    void selectAllBtnClick();
    void editAllBtnClick();

    std::shared_ptr<ui::Button> selectAllBtn, editAllBtn;
    std::shared_ptr<ui::ImageView> storeLogo, right_arrow;
    std::shared_ptr<ui::Label> storeNameLabel, totalPayLabel;
    base::Callback<void()> selectChangeBlock, priceChangeBlock;
    StoreModelPtr curSM;
    std::vector<std::shared_ptr<CartItemViewController>> cartControllers;
    std::vector<std::shared_ptr<ui::View>> splitLines;

protected:
    void initView() override;
    void initWdigets() override;
    // Lines and split lines alternate down from the header.
    void relayout() override;
    void doMainAffair() override;

private:
    void confViewWithDatas();
    void creatCartItemViewWithData(const CartModelPtr& model);
    void creatCartItemSplitLine();
    void lineChanged();
    void lineRemoved(CartItemViewController& line);
    void setTotalText(const std::string& text);

    double width_ = 0;
};
