/*
 * Shows groups of cities in a plain table, one section per group, with the group's cap as both the
 * section title and the index entry. Setting the groups rebuilds the index keys and reloads the
 * table, which then reads counts, titles and cells back from the same array. A tapped row goes to
 * the delegate, and a touched index entry appears briefly in a hud. The table is made in
 * initWithFrame, so that has to come before setTableArray.
 */
#include "app/catalogue/QivAreaView.hpp"

#include "app/foundation/DVUtils.hpp"

void QivAreaView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    tv_ = ui::makeView<ui::TableView>();
    tv_->initWithFrame_style({0, 0, frame.width(), frame.height()}, ui::TableViewStyle::Plain);
    tv_->setBackgroundColor(gfx::Color::white());
    tv_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tv_->setSectionIndexBackgroundColor(gfx::Color::clear());
    tv_->setSectionIndexColor(gfx::Color::fromRGB(114, 113, 113));
    // The table gets weak references, so the view that owns it is not kept alive by its own table.
    tv_->setDataSource(weakSelf<ui::TableViewDataSource>());
    tv_->setDelegate(weakSelf<ui::TableViewDelegate>());
    addSubview(tv_);
}

void QivAreaView::setTableArray(const std::vector<CapCitiesGroupPtr>& groups) {
    tableArray_ = groups;
    sectionHeadsKeys_.clear();
    // One key per group in the same order, so entry n of the index always stands for section n.
    for (const auto& group : tableArray_) sectionHeadsKeys_.push_back(group->cap);
    tv_->reloadData();
}

int QivAreaView::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    return static_cast<int>(tableArray_[static_cast<std::size_t>(section)]->cities.size());
}

std::optional<std::string> QivAreaView::tableView_titleForHeaderInSection(ui::TableView&, int section) {
    return tableArray_[static_cast<std::size_t>(section)]->cap;
}

std::shared_ptr<ui::TableViewCell> QivAreaView::tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, "Cell");
        // Added only when a cell is created, so a reused cell does not collect further lines. It
        // starts at 50 - 0.4 = 49.6 and ends on the row's lower edge.
        auto line = ui::makeView<ui::View>({0, kRowHeight - 0.4, bounds().width(), 0.4});
        line->setBackgroundColor(gfx::Color::lightGray());
        line->setAlpha(0.5);
        cell->contentView()->addSubview(line);
    }
    // Section and row are used unchecked: they must lie within the counts last answered from
    // tableArray_.
    const auto& city = tableArray_[static_cast<std::size_t>(indexPath.section)]->cities[static_cast<std::size_t>(
        indexPath.row)];
    auto label = cell->textLabel();
    label->setText(city->area_name);
    label->setFont(DVUtils::getFontWithPX(24));
    label->setTextColor(gfx::Color::fromRGB(89, 87, 87));
    return cell;
}

void QivAreaView::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto& group = tableArray_[static_cast<std::size_t>(indexPath.section)];
    const auto& city = group->cities[static_cast<std::size_t>(indexPath.row)];
    // The delegate is held weakly; once it is gone a tap does nothing.
    if (auto delegate = delegate_.lock()) delegate->getCityAreaModel(city);
}

// Sliding over the index shows one entry at a time.
int QivAreaView::tableView_sectionForSectionIndexTitle(ui::TableView&, const std::string& title, int index) {
    // The previous hint goes without animation, so that a quick slide does not leave two entries
    // over each other.
    if (hud_) hud_->hide(false);
    hud_ = ui::ProgressHUD::showHUDAddedTo(sharedView(), true);
    hud_->setMode(ui::ProgressHUDMode::Text);
    hud_->setLabelText(title + "  ");
    hud_->setLabelFont(gfx::Font::boldSystem(38));
    hud_->setRemoveFromSuperViewOnHide(true);
    hud_->hide(true, kIndexHintSeconds);
    // The index needs no translation, as keys and sections run in step.
    return index;
}
