/*
 * Lays out one store of the cart and keeps its header in agreement with its lines. A line reports
 * a change or its own removal through the callbacks bound in build, and both end in lineChanged,
 * which works out the select-all button and the total afresh and then tells the cart. No running
 * sum is stored: totals, counts and ids are read from the lines on each call, so lines_ must hold
 * just the lines that are still in the store.
 */
#include "app/checkout/CartStoreBlock.hpp"

#include <algorithm>

#include "app/model/CartModel.hpp"
#include "app/widgets/LinerLayoutVIew.hpp"
#include "platform/base/Callback.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

std::shared_ptr<CartStoreBlock> CartStoreBlock::make(const StoreModelPtr& store, double width) {
    auto block = ui::makeView<CartStoreBlock>({0, 0, width, kHeaderHeight});
    block->store_ = store;
    block->build(width);
    return block;
}

void CartStoreBlock::build(double width) {
    setBackgroundColor(gfx::Color::white());
    setTag(kLayoutParticipantTag);
    auto self = weakSelf<CartStoreBlock>();
    selectAllBtn = CartLineView::makeCheckButton({10, 10, 24, 24});
    selectAllBtn->addAction(base::bind(self, [](CartStoreBlock& b) { b.selectAll(!b.selectAllBtn->isSelected()); }),
                            ui::ControlEvents::TouchUpInside);
    addSubview(selectAllBtn);
    storeLogo = ui::makeView<ui::ImageView>({42, 12, 20, 20});
    storeLogo->setBackgroundColor(gfx::Color::fromRGB(240, 240, 240));
    storeLogo->layer()->setCornerRadius(10);
    storeLogo->setClipsToBounds(true);
    if (!store_->member_avatar.empty()) ui::setImageWithURL(storeLogo, store_->member_avatar, nullptr);
    addSubview(storeLogo);
    storeNameLabel = ui::makeView<ui::Label>({68, 12, 120, 20});
    storeNameLabel->setFont(gfx::Font::boldSystem(14));
    storeNameLabel->setText(store_->member_nick.empty() ? store_->store_name : store_->member_nick);
    addSubview(storeNameLabel);
    // The arrow follows the name, however long it is (up to the label's room).
    const double nameWidth =
        std::min(storeNameLabel->bounds().width(), storeNameLabel->sizeThatFits({200, 20}).width);
    // A name measuring 90 points puts the arrow at 68 + 90 + 6 = 164. A name wider than the
    // label's 120 points stops it at 194.
    right_arrow = ui::makeView<ui::Label>({68 + nameWidth + 6, 11, 12, 20});
    right_arrow->setText("›");
    right_arrow->setFont(gfx::Font::system(18));
    right_arrow->setTextColor(gfx::Color::fromRGB(170, 170, 170));
    addSubview(right_arrow);
    editAllBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    editAllBtn->setFrame({width - 52, 8, 44, 28});
    editAllBtn->setTitle("编辑", ui::ControlState::Normal);
    editAllBtn->setTitle("完成", ui::ControlState::Selected);
    editAllBtn->setTitleColor(gfx::Color::fromRGB(90, 90, 93), ui::ControlState::Normal);
    editAllBtn->titleLabel()->setFont(gfx::Font::system(14));
    editAllBtn->addAction(base::bind(self, [](CartStoreBlock& b) { b.editAll(!b.editAllBtn->isSelected()); }),
                          ui::ControlEvents::TouchUpInside);
    addSubview(editAllBtn);
    totalPayLabel = ui::makeView<ui::Label>({width - 150, 12, 94, 20});
    totalPayLabel->setFont(gfx::Font::system(13));
    totalPayLabel->setTextColor(gfx::Color::fromRGB(230, 60, 60));
    totalPayLabel->setTextAlignment(gfx::TextAlignment::Right);
    totalPayLabel->setText("¥0.00");
    addSubview(totalPayLabel);

    for (const auto& model : store_->cart_list) {
        if (!model) continue;
        auto line = CartLineView::make(model, width);
        // The callbacks are bound before the line joins lines_, and they hold the block weakly, so
        // a line does not keep its own block alive.
        line->onChange = base::bind(self, &CartStoreBlock::lineChanged);
        line->onRemoved = base::bind(self, [](CartStoreBlock& b, CartLineView& l) { b.lineRemoved(l); });
        addSubview(line);
        lines_.push_back(line);
    }
    relayout();
}

// With two lines of 100 the first lands at y 45 and the second at 146, each with a gap of 1 above
// it, and the block becomes 246 + 8 = 254 tall. The block's own origin is kept, since placing the
// block is not done here.
void CartStoreBlock::relayout() {
    double y = kHeaderHeight;
    for (const auto& line : lines_) {
        auto frame = line->frame();
        line->setFrame({0, y + 1, frame.width(), frame.height()});
        y += frame.height() + 1;
    }
    auto frame = this->frame();
    setFrame({frame.origin.x, frame.origin.y, frame.width(), y + 8});
}

// True for a store without lines, which is why lineChanged tests for emptiness as well.
bool CartStoreBlock::isChildsAllSelect() const {
    return std::ranges::all_of(lines_, [](const auto& line) { return line->isSelected(); });
}

// The closing lineChanged sets the button again from the lines themselves, so selecting all in an
// empty store still ends unselected.
void CartStoreBlock::selectAll(bool selected) {
    selectAllBtn->setSelected(selected);
    for (const auto& line : lines_) {
        line->setSelected(selected);
    }
    lineChanged();
}

void CartStoreBlock::editAll(bool editing) {
    editAllBtn->setSelected(editing);
    for (const auto& line : lines_) {
        line->setEditing(editing);
    }
}

void CartStoreBlock::lineChanged() {
    selectAllBtn->setSelected(!lines_.empty() && isChildsAllSelect());
    totalPayLabel->setText("¥" + calculateTotalFee().yuanText());
    if (onChange) onChange();
}

// The line is erased before the relayout so the gap closes, and the cart is told last, when totals
// no longer count it. The reference is not used after the erase, which may have dropped a strong
// reference to the line.
void CartStoreBlock::lineRemoved(CartLineView& line) {
    std::erase_if(lines_, [&](const auto& l) { return l.get() == &line; });
    relayout();
    if (lines_.empty()) removeFromSuperview();
    lineChanged();
}

// Walks a copy because a removal reported through onRemoved erases from lines_, which would
// invalidate the iterators of a loop over it. The copy also keeps each line alive until the loop
// ends.
void CartStoreBlock::delAllSeted() {
    const auto selected = lines_;
    for (const auto& line : selected) {
        if (line->isSelected()) line->delSelf();
    }
}

std::vector<std::pair<int, int>> CartStoreBlock::selectedIds() const {
    std::vector<std::pair<int, int>> ids;
    for (const auto& line : lines_) {
        if (line->isSelected()) ids.emplace_back(line->cartModel()->cart_id, line->getByNum());
    }
    return ids;
}

// Two pieces at 12.50 and one at 8.00, both selected, give 33.00. With nothing selected the sum
// stays at the default Money.
Money CartStoreBlock::calculateTotalFee() const {
    Money total;
    for (const auto& line : lines_) {
        if (line->isSelected()) total += line->unitPrice() * line->getByNum();
    }
    return total;
}

// Counts pieces and not lines: selected quantities of 2 and 3 give 5.
int CartStoreBlock::calculateSelectNum() const {
    int count = 0;
    for (const auto& line : lines_) {
        if (line->isSelected()) count += line->getByNum();
    }
    return count;
}
