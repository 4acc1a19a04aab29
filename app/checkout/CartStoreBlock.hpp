#pragma once
// One store of the cart: its header with the store's select-all and the
// store's total, then its lines. It sums exactly what its selected lines report
// and tells the cart when its selection or its total changed.

#include "platform/base/Callback.hpp"
#include <memory>
#include <string>
#include <vector>

#include "app/checkout/CartLineView.hpp"
#include "app/foundation/Money.hpp"
#include "app/model/StoreModel.hpp"
#include "platform/ui/View.hpp"

class CartStoreBlock : public ui::View {
public:
    static constexpr double kHeaderHeight = 44;

    static std::shared_ptr<CartStoreBlock> make(const StoreModelPtr& store, double width);

    // Called on every change of a line's selection or quantity.
    base::Callback<void()> onChange;

    bool isChildsAllSelect() const;
    void selectAll(bool selected);
    void editAll(bool editing);
    // Removes the selected lines after the cart deleted them on the server.
    void delAllSeted();

    // The selected lines as (cart_id, quantity) in line order.
    std::vector<std::pair<int, int>> selectedIds() const;
    Money calculateTotalFee() const;
    int calculateSelectNum() const;
    const std::vector<std::shared_ptr<CartLineView>>& lines() const { return lines_; }

    // The store's own edit switch: "编辑" shows the lines' steppers and delete
    // buttons, "完成" puts them away.
    std::shared_ptr<ui::Button> selectAllBtn, editAllBtn;
    std::shared_ptr<ui::ImageView> storeLogo;
    std::shared_ptr<ui::Label> storeNameLabel, right_arrow, totalPayLabel;

private:
    void build(double width);
    void lineChanged();
    void lineRemoved(CartLineView& line);
    void relayout();

    StoreModelPtr store_;
    std::vector<std::shared_ptr<CartLineView>> lines_;
};
