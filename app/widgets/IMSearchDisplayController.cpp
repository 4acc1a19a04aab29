/*
 * Shows a results table over the contents controller's view and answers the table's questions from
 * resultsSource and the owner's callbacks. Two things lead to updateResultsShown, a call of
 * setActive and an edit of the bar's text field, and it alone decides whether the table shows. The
 * bar and the contents controller are held weakly, so the display keeps neither alive.
 */
#include "app/widgets/IMSearchDisplayController.hpp"

#include "platform/base/LocalizedStrings.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/ControlEvents.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/View.hpp"

namespace {
constexpr const char* kFallbackIdentifier = "ContactListCell";
}

// The object must already be owned by a shared_ptr: shared_from_this throws otherwise, and
// weak_from_this would give the table an empty data source and delegate. Call this before
// setActive, which uses the table made here.
void IMSearchDisplayController::initWithSearchBar(const std::shared_ptr<ui::SearchBar>& searchBar,
                                                  const std::shared_ptr<ui::ViewController>& contentsController) {
    searchBar_ = searchBar;
    contents_ = contentsController;
    resultsSource.clear();
    editingStyle = ui::TableViewCellEditingStyle::Delete;
    resultsTitle_ = base::localizedOr("searchResults", "");
    resultsTable_ = ui::makeView<ui::TableView>();
    resultsTable_->setBackgroundColor(gfx::Color::white());
    resultsTable_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    resultsTable_->setTableFooterView(ui::makeView<ui::View>());
    resultsTable_->setDataSource(weak_from_this());
    resultsTable_->setDelegate(weak_from_this());
    resultsTable_->setHidden(true);
    if (searchBar) {
        if (auto field = searchBar->textField()) {
            field->addTarget(shared_from_this(), &IMSearchDisplayController::updateResultsShown,
                             ui::ControlEvents::EditingChanged);
        }
    }
}

// The second argument is ignored; the table appears or goes at once.
void IMSearchDisplayController::setActive(bool active, bool) {
    active_ = active;
    updateResultsShown();
}

void IMSearchDisplayController::updateResultsShown() {
    auto bar = searchBar_.lock();
    auto contents = contents_.lock();
    // A bar or controller that is gone counts as nothing to show, so the table is hidden and
    // neither pointer is used below.
    const bool shown = active_ && bar && contents && !bar->text().empty();
    if (!shown) {
        resultsTable_->setHidden(true);
        return;
    }
    auto root = contents->view();
    // The bar's frame is taken as if in the root view's coordinates. With a bar ending at 108 in a
    // root 568 high, the table starts at 108 and is 460 high.
    const double top = bar->frame().maxY();
    resultsTable_->setFrame({0, top, root->bounds().size.width, root->bounds().size.height - top});
    // Hiding leaves the table in its superview, so later showings usually need only bring it to
    // the front. It is moved when it has no superview yet or the controller's view is another one.
    if (resultsTable_->superview() != root) {
        resultsTable_->removeFromSuperview();
        root->addSubview(resultsTable_);
    } else {
        root->bringSubviewToFront(resultsTable_);
    }
    resultsTable_->setHidden(false);
}

// The section is ignored, and the count is read from resultsSource at each call. Nothing here
// reloads the table after the owner changes that list.
int IMSearchDisplayController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(resultsSource.size());
}

std::shared_ptr<ui::TableViewCell> IMSearchDisplayController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    if (cellForRowAtIndexPathCompletion) {
        // A null cell from the owner falls through to the plain one below, so the table still gets
        // a cell.
        if (auto cell = cellForRowAtIndexPathCompletion(table, indexPath)) return cell;
    }
    auto cell = table.dequeueReusableCellWithIdentifier(kFallbackIdentifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, kFallbackIdentifier);
    }
    return cell;
}

bool IMSearchDisplayController::tableView_canEditRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    // Rows can be edited only if the owner's callback says so.
    return canEditRowAtIndexPath ? canEditRowAtIndexPath(table, indexPath) : false;
}

std::optional<double> IMSearchDisplayController::tableView_heightForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath& indexPath) {
    return heightForRowAtIndexPathCompletion ? heightForRowAtIndexPathCompletion(table, indexPath) : kDefaultRowHeight;
}

void IMSearchDisplayController::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    if (didSelectRowAtIndexPathCompletion) didSelectRowAtIndexPathCompletion(table, indexPath);
}

void IMSearchDisplayController::tableView_didDeselectRowAtIndexPath(ui::TableView& table,
                                                                   const ui::IndexPath& indexPath) {
    if (didDeselectRowAtIndexPathCompletion) didDeselectRowAtIndexPathCompletion(table, indexPath);
}
