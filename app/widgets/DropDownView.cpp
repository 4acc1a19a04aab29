/*
 * Shows goods classes in a table that unfolds and folds by changing the heights of the view and
 * the table together. setTableArray builds the table, works out its open height and ends in
 * dropdown, which opens or closes by showList_. A tap marks the row, remembers it in chosenRow_
 * and tells the delegate through the method that fits dropType_. chosenRow_ lets the mark be drawn
 * again when cells are reused, while selectCell_ is the cell that carries it now.
 */
#include "app/widgets/DropDownView.hpp"

#include <algorithm>

#include "app/foundation/DVUtils.hpp"

namespace {

constexpr gfx::Color kRowText = gfx::Color::fromRGB(89, 87, 87);
constexpr gfx::Color kChosenText = gfx::Color::fromRGB(101, 200, 208);
constexpr double kTickSide = 58.0 / 3;
constexpr const char* kCellIdentifier = "Cell";

}  // namespace

void DropDownView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    // Kept apart because the view's own height changes as the list folds; markChosen centres the
    // tick with it.
    cellHeight_ = frame.height();
}

void DropDownView::setTableArray(const std::vector<GoodsClassModelPtr>& tableArray) {
    // The view's height at this call stands for one row, so a view 40 high with 3 classes opens to
    // 120, as long as kMaxVisibleRows is at least 3. An empty list gives an open height of 0.
    double openHeight = frame().height() * static_cast<double>(std::min<std::size_t>(tableArray.size(), kMaxVisibleRows));
    frameHeight_ = openHeight;
    tabheight_ = openHeight;
    tableArray_ = tableArray;
    if (tv_) tv_->removeFromSuperview();
    tv_ = ui::makeView<ui::TableView>({0, 0, frame().width(), openHeight});
    auto self = sharedSelf<DropDownView>();
    tv_->setDelegate(self);
    tv_->setDataSource(self);
    tv_->setBackgroundColor(gfx::Color::white());
    tv_->setSeparatorColor(gfx::Color::lightGray());
    tv_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // The table stays hidden until open shows it.
    tv_->setHidden(true);
    addSubview(tv_);
    dropdown();
}

// showList_ changes only in the completion of the first animation in open or close, so a call made
// before that still acts on the old state.
void DropDownView::dropdown() {
    if (showList_) {
        hidesDropDownView();
    } else {
        open();
    }
}

void DropDownView::hidesDropDownView() {
    close();
}

void DropDownView::open() {
    auto self = sharedSelf<DropDownView>();
    // A pause of a second before the list unfolds, then half a second to unfold.
    ui::View::animate(1.0, [] {}, base::bind(self, [](DropDownView& menu, bool) {
        ui::View::animate(0.5, [&menu] {
            if (menu.downImage_) menu.downImage_->setImage(gfx::Image::named("dropdown_up_bg.png"));
            // The unfolded list reaches over the views below it, so it has to be in front of its
            // siblings.
            if (auto parent = menu.superview()) parent->bringSubviewToFront(menu.sharedView());
            menu.showList_ = true;
            if (menu.tv_) {
                auto f = menu.tv_->frame();
                // The table starts from height 0, so that setHeights below has a growth to
                // animate.
                f.size.height = 0;
                menu.tv_->setFrame(f);
            }
            ui::View::beginAnimations("ResizeForKeyBoard");
            ui::View::setAnimationCurve(ui::AnimationCurve::Linear);
            menu.setHeights(menu.frameHeight_, menu.tabheight_);
            if (menu.tv_) menu.tv_->setHidden(false);
            ui::View::commitAnimations();
        });
    }));
}

void DropDownView::close() {
    auto self = sharedSelf<DropDownView>();
    ui::View::animate(1.0, [] {}, base::bind(self, [](DropDownView& menu, bool) {
        ui::View::animate(0.5, [&menu] {
            if (menu.downImage_) menu.downImage_->setImage(gfx::Image::named("dropdown_bg.png"));
            menu.showList_ = false;
            if (menu.tv_) menu.tv_->setHidden(true);
            // Folded, the view itself has no height; frameHeight_ and tabheight_ keep the open
            // sizes for the next open.
            menu.setHeights(0, 0);
        });
    }));
}

void DropDownView::setHeights(double viewHeight, double tableHeight) {
    auto f = frame();
    f.size.height = viewHeight;
    setFrame(f);
    if (tv_) {
        auto t = tv_->frame();
        t.size.height = tableHeight;
        tv_->setFrame(t);
    }
}

// Swaps the rows only: the open height and the chosen row stay as they were.
void DropDownView::reloadTableArray(const std::vector<GoodsClassModelPtr>& tableArray) {
    tableArray_ = tableArray;
    reloadTableView();
}

void DropDownView::reloadTableView() {
    if (tv_) tv_->reloadData();
}

// The frame counts on the first call only; later calls get the same view whatever frame they pass.
std::shared_ptr<DropDownView> DropDownView::sharedDropDownView(const gfx::Rect& frame) {
    static std::shared_ptr<DropDownView> shared = ui::makeView<DropDownView>(frame);
    return shared;
}

int DropDownView::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(tableArray_.size());
}

std::shared_ptr<ui::TableViewCell> DropDownView::tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, kCellIdentifier);
    }
    // A reused cell comes back plain: its old tick and line go. The cell's own
    // text label stays, as the platform keeps it.
    auto label = cell->textLabel();
    // The loop walks a copy, since removing a child changes the list of subviews.
    for (auto child : std::vector(cell->contentView()->subviews())) {
        if (child != label) child->removeFromSuperview();
    }
    const auto& row = tableArray_[static_cast<std::size_t>(indexPath.row)];
    label->setText(row ? row->gc_name : std::string());
    label->setFont(DVUtils::getFontWithPX(22));
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setTextColor(kRowText);
    auto line = ui::makeView({0, 0, frame().width(), 0.4});
    line->setBackgroundColor(gfx::Color::lightGray());
    line->setAlpha(0.5);
    cell->contentView()->addSubview(line);
    cell->setBackgroundColor(gfx::Color(0.93, 0.93, 0.94, 1));
    // The choice is kept by row, so a cell that comes back for that row is marked again. With
    // dropType_ 1 the mark is the text colour alone, without a tick.
    if (chosenRow_ == indexPath.row) markChosen(cell, dropType_ != 1);
    return cell;
}

void DropDownView::markChosen(const std::shared_ptr<ui::TableViewCell>& cell, bool tick) {
    // The old cell goes back to grey before the new one is coloured; when both are the same cell,
    // the other order would leave the chosen row grey.
    if (selectCell_) selectCell_->textLabel()->setTextColor(kRowText);
    cell->textLabel()->setTextColor(kChosenText);
    selectCell_ = cell;
    if (!tick) return;
    // At the right edge and centred in the row: in a view 320 wide with rows 44 high, the tick is
    // about 19.3 wide and sits at x 300.7, y 12.3.
    auto mark = ui::makeView<ui::ImageView>(
        {frame().width() - kTickSide, (cellHeight_ - kTickSide) / 2, kTickSide, kTickSide});
    mark->setImage(gfx::Image::named("2"));
    cell->contentView()->addSubview(mark);
}

void DropDownView::tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.cellForRowAtIndexPath(indexPath);
    // Without a cell for the row, or with a dropType_ outside 0 to 2, the tap changes no choice
    // and the delegate hears nothing.
    if (!cell || (dropType_ != 0 && dropType_ != 1 && dropType_ != 2)) {
        tableView.deselectRowAtIndexPath(indexPath, true);
        return;
    }
    if (dropType_ == 1) {
        // Passing through markChosen again is harmless here, as no tick is added that could pile
        // up; the branch below skips a cell already chosen for that reason.
        markChosen(cell, false);
    } else if (cell != selectCell_) {
        if (selectCell_) {
            for (auto child : std::vector(selectCell_->contentView()->subviews())) {
                // Compares the exact type, so the tick goes while views of other classes, even
                // ones derived from ImageView, stay.
                const ui::View& view = *child;
                if (typeid(view) == typeid(ui::ImageView)) child->removeFromSuperview();
            }
        }
        markChosen(cell, true);
    }
    chosenRow_ = indexPath.row;
    const auto& row = tableArray_[static_cast<std::size_t>(indexPath.row)];
    // Runs after chosenRow_ is set, so a delegate that reloads the table gets the new row marked.
    // Tapping the chosen row again still reports it, and with the delegate gone the mark changes
    // all the same.
    if (auto delegate = delegete_.lock()) {
        switch (dropType_) {
            case 0: delegate->getGoodsClassModel(row, *this, indexPath.row); break;
            case 1: delegate->getSecondGoodsClassModel(row, *this, indexPath.row); break;
            default: delegate->getThirdGoodsClassModel(row, *this, indexPath.row); break;
        }
    }
    tableView.deselectRowAtIndexPath(indexPath, true);
}
