/*
 * Builds the cart block of one store and keeps its select-all mark, total and height in step with
 * its lines. The bound store is read once the view is built, and each cart model becomes a line
 * controller with a thin view between neighbours. Changes in a line meet in lineChanged, which
 * updates the mark and the total before telling the cart; removals pass through lineRemoved, which
 * also closes the gap. splitLines[i] is laid out directly below cartControllers[i], so the two
 * lists must be changed together.
 */
#include "app/checkout/StoreItemViewController.hpp"

#include <algorithm>

#include "app/model/CartModel.hpp"
#include "app/widgets/LinerLayoutVIew.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

namespace {
// The tag by which the stacking views take a subview into their layout.
constexpr int kStoreSplitLineTag = -9999;
}  // namespace

// Only stores its arguments: initView reads width_ and doMainAffair reads curSM, so values bound
// after those have run do not reach the screen by themselves.
void StoreItemViewController::bindDatasWithSelectChangeBlock(base::Callback<void()> selectChange,
                                                             base::Callback<void()> priceChange,
                                                             const StoreModelPtr& datas, double width) {
    selectChangeBlock = std::move(selectChange);
    priceChangeBlock = std::move(priceChange);
    curSM = datas;
    width_ = width;
}

void StoreItemViewController::initView() {
    auto root = view();
    // A width of zero or less means none was given, and the root view's own width is used.
    const double width = width_ > 0 ? width_ : root->bounds().width();
    root->setAutoresizingMask(ui::Autoresizing::None);
    root->setFrame({0, 0, width, kHeaderHeight});
    root->setBackgroundColor(gfx::Color::white());
    root->setTag(kLayoutParticipantTag);
    auto self = weakSelf<StoreItemViewController>();
    selectAllBtn = CartItemViewController::makeCheckButton({10, 10, 24, 24});
    selectAllBtn->addAction(base::bind(self, &StoreItemViewController::selectAllBtnClick),
                            ui::ControlEvents::TouchUpInside);
    root->addSubview(selectAllBtn);
    storeLogo = ui::makeView<ui::ImageView>({42, 12, 20, 20});
    storeLogo->setBackgroundColor(gfx::Color::fromRGB(240, 240, 240));
    storeLogo->layer()->setCornerRadius(10);
    storeLogo->setClipsToBounds(true);
    root->addSubview(storeLogo);
    storeNameLabel = ui::makeView<ui::Label>({68, 12, 120, 20});
    storeNameLabel->setFont(gfx::Font::boldSystem(14));
    root->addSubview(storeNameLabel);
    right_arrow = ui::makeView<ui::ImageView>({80, 15, 10, 14});
    right_arrow->setImage(gfx::Image::named("icon_gray_arrow"));
    right_arrow->setContentMode(ui::ContentMode::AspectFit);
    root->addSubview(right_arrow);
    editAllBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    editAllBtn->setFrame({width - 52, 8, 44, 28});
    editAllBtn->titleLabel()->setFont(gfx::Font::system(14));
    editAllBtn->addAction(base::bind(self, &StoreItemViewController::editAllBtnClick), ui::ControlEvents::TouchUpInside);
    root->addSubview(editAllBtn);
    totalPayLabel = ui::makeView<ui::Label>({width - 150, 12, 94, 20});
    totalPayLabel->setFont(gfx::Font::system(13));
    totalPayLabel->setTextColor(gfx::Color::fromRGB(230, 60, 60));
    totalPayLabel->setTextAlignment(gfx::TextAlignment::Right);
    totalPayLabel->setText("¥0.00");
    root->addSubview(totalPayLabel);
}

void StoreItemViewController::initWdigets() {
    editAllBtn->setTitle("编辑", ui::ControlState::Normal);
    editAllBtn->setTitle("完成", ui::ControlState::Selected);
    editAllBtn->setTitleColor(gfx::Color::fromRGB(90, 90, 93), ui::ControlState::Normal);
}

void StoreItemViewController::doMainAffair() {
    // Without a store the block stays a bare header with a total of ¥0.00.
    if (curSM) confViewWithDatas();
}

void StoreItemViewController::confViewWithDatas() {
    // The member's nickname wins; the store name is the fallback when it is empty.
    storeNameLabel->setText(curSM->member_nick.empty() ? curSM->store_name : curSM->member_nick);
    // The arrow follows the name, however long it is (up to the label's room).
    const double nameWidth =
        std::min(storeNameLabel->bounds().width(), storeNameLabel->sizeThatFits({200, 20}).width);
    auto arrow = right_arrow->frame();
    // With the label at 68, a name measuring 60 puts the arrow at 68 + 60 + 10 = 138; one
    // measuring 200 is capped at the label's 120, so the arrow stops at 198.
    right_arrow->setFrame(
        {storeNameLabel->frame().minX() + nameWidth + 10, arrow.minY(), arrow.width(), arrow.height()});
    if (!curSM->member_avatar.empty()) ui::setImageWithURL(storeLogo, curSM->member_avatar, nullptr);

    for (const auto& line : cartControllers) {
        // The check avoids building a line's view just to take it off the screen.
        if (line->isViewLoaded()) line->view()->removeFromSuperview();
    }
    for (const auto& split : splitLines) split->removeFromSuperview();
    cartControllers.clear();
    splitLines.clear();
    // Null models are dropped before the loop below, so the count that decides on split lines
    // covers real ones only: three models give two split lines, and one gives none.
    std::vector<CartModelPtr> models;
    for (const auto& model : curSM->cart_list) {
        if (model) models.push_back(model);
    }
    for (std::size_t i = 0; i < models.size(); ++i) {
        creatCartItemViewWithData(models[i]);
        if (i + 1 < models.size()) creatCartItemSplitLine();
    }
    relayout();
}

void StoreItemViewController::creatCartItemViewWithData(const CartModelPtr& model) {
    auto line = CartItemViewController::initWithCartModel(model);
    if (!line) return;
    auto self = weakSelf<StoreItemViewController>();
    // Both callbacks are bound before line->view() is asked for, so that the line can already
    // report while its view is being built.
    line->bindSelectedBlock(base::bind(self, &StoreItemViewController::lineChanged));
    line->bindCartItemDelBlock(
        base::bind(self, [](StoreItemViewController& block, CartItemViewController& l) { block.lineRemoved(l); }));
    view()->addSubview(line->view());
    cartControllers.push_back(line);
}

void StoreItemViewController::creatCartItemSplitLine() {
    auto split = ui::makeView({0, 0, view()->bounds().width(), kSplitLineHeight});
    split->setBackgroundColor(gfx::Color::white());
    split->setTag(kStoreSplitLineTag);
    view()->addSubview(split);
    splitLines.push_back(split);
}

void StoreItemViewController::relayout() {
    double y = kHeaderHeight;
    for (std::size_t i = 0; i < cartControllers.size(); ++i) {
        auto lineView = cartControllers[i]->view();
        auto frame = lineView->frame();
        lineView->setFrame({0, y, frame.width(), frame.height()});
        y += frame.height();
        if (i < splitLines.size()) {
            auto split = splitLines[i]->frame();
            splitLines[i]->setFrame({0, y, split.width(), split.height()});
            y += split.height();
        }
    }
    auto frame = view()->frame();
    view()->setFrame({frame.origin.x, frame.origin.y, frame.width(), y + 8});
}

bool StoreItemViewController::isChildsAllSelect() const {
    // An empty list counts as all selected here, which is why lineChanged tests for emptiness as
    // well.
    return std::ranges::all_of(cartControllers, [](const auto& line) { return line->isSelected(); });
}

void StoreItemViewController::selectAllBtnClick() {
    // The wanted state is kept in a local because lines report to lineChanged as they switch, and
    // that rewrites the button's mark while some lines are still unselected.
    const bool selected = !selectAllBtn->isSelected();
    selectAllBtn->setSelected(selected);
    // Iterates over a copy, since each report reaches the cart's callback and the list could
    // change under the loop.
    const auto lines = cartControllers;
    for (const auto& line : lines) line->setSelected(selected);
    // Lines already in the wanted state report nothing, so the mark and total are settled once
    // more here. In a block without lines this clears the mark again.
    lineChanged();
}

void StoreItemViewController::editAllBtnClick() {
    const bool editing = !editAllBtn->isSelected();
    editAllBtn->setSelected(editing);
    for (const auto& line : cartControllers) {
        if (editing) {
            line->go2EditState();
        } else {
            line->cancelEditState();
        }
    }
}

void StoreItemViewController::selectAll() {
    if (!selectAllBtn->isSelected()) selectAllBtnClick();
    // Set again after the click, because lineChanged leaves the mark off when the block has no
    // lines.
    selectAllBtn->setSelected(true);
}

void StoreItemViewController::CancelSelectAll() {
    if (selectAllBtn->isSelected()) selectAllBtnClick();
    selectAllBtn->setSelected(false);
}

void StoreItemViewController::editAll() {
    // The click toggles, so it is used only when the block is not yet in edit mode; a repeated
    // call changes nothing.
    if (!editAllBtn->isSelected()) editAllBtnClick();
}

void StoreItemViewController::CancelEditAll() {
    if (editAllBtn->isSelected()) editAllBtnClick();
}

void StoreItemViewController::lineChanged() {
    // The order matters: the mark and the total are up to date before selectChangeBlock runs, so
    // the cart can read both from inside its callback.
    selectAllBtn->setSelected(!cartControllers.empty() && isChildsAllSelect());
    calculateTotalFee();
    if (selectChangeBlock) selectChangeBlock();
}

void StoreItemViewController::setTotalText(const std::string& text) {
    if (totalPayLabel->text() == text) return;
    // The text is stored before the callback runs. If the listener asks for the total again, the
    // same text comes out, the test above returns, and the calls do not go round in circles.
    totalPayLabel->setText(text);
    if (priceChangeBlock) priceChangeBlock();
}

void StoreItemViewController::lineRemoved(CartItemViewController& line) {
    // The line is looked up by address; one that has already been removed is not found, so a
    // second report of the same removal does nothing.
    auto it = std::ranges::find_if(cartControllers, [&](const auto& l) { return l.get() == &line; });
    if (it == cartControllers.end()) return;
    const auto index = static_cast<std::size_t>(it - cartControllers.begin());
    cartControllers.erase(it);
    // The split line below the line goes with it; the last line takes the one above.
    std::size_t splitIndex = index < splitLines.size() ? index : splitLines.size();
    if (splitIndex == splitLines.size() && splitIndex > 0) --splitIndex;
    if (splitIndex < splitLines.size()) {
        splitLines[splitIndex]->removeFromSuperview();
        splitLines.erase(splitLines.begin() + static_cast<std::ptrdiff_t>(splitIndex));
    }
    relayout();
    if (cartControllers.empty()) view()->removeFromSuperview();
    // Runs after the erase so that the mark, the total and the cart's view of them no longer
    // include the removed line, even when the block itself has just left the screen.
    lineChanged();
}

void StoreItemViewController::delAllSeted() {
    // Each deletion changes the list: look again from the first line.
    for (;;) {
        auto it = std::ranges::find_if(cartControllers, [](const auto& line) { return line->isSelected(); });
        if (it == cartControllers.end()) return;
        // This shared pointer keeps the line alive while delSelf runs, although the list may drop
        // its own reference during that call.
        auto line = *it;
        line->delSelf();
        // A line whose removal went unheard must not hold the loop.
        if (std::ranges::find(cartControllers, line) != cartControllers.end()) lineRemoved(*line);
    }
}

std::string StoreItemViewController::getAllSelectIds() const {
    std::string ids;
    for (const auto& line : cartControllers) {
        // A line without a cart model has no cart_id to write, so it is left out even when
        // selected.
        if (!line->isSelected() || !line->curCartModel) continue;
        ids += "," + std::to_string(line->curCartModel->cart_id) + "|" + std::to_string(line->getByNum());
    }
    return ids;
}

Money StoreItemViewController::calculateTotalFee() {
    Money total;
    for (const auto& line : cartControllers) {
        // Two pieces at 10.00 and one at 5.50 give 25.50; unselected lines add nothing.
        if (line->isSelected()) total += line->unitPrice() * line->getByNum();
    }
    // Asking for the sum also refreshes the label, and through setTotalText may call
    // priceChangeBlock.
    setTotalText("¥" + total.yuanText());
    return total;
}

int StoreItemViewController::calculateSelectNum() const {
    int count = 0;
    for (const auto& line : cartControllers) {
        // Counts pieces, not lines: two selected lines with quantities 3 and 1 give 4.
        if (line->isSelected()) count += line->getByNum();
    }
    return count;
}
