/*
 * Plays gestures on lists by working out the distance or the cell a person would aim at, then
 * driving the view. Scrolling gestures end in dragScrollView, which calls the scroll view's own
 * dragging methods rather than sending touches. Row, item and delete gestures go through the
 * window when the target is in one, and otherwise call the list or button directly. A gesture that
 * goes ahead also settles the main loop, so its handlers have run before the caller looks at the
 * result.
 */
#include "platform/ui/testing/ListsTesting.hpp"

#include <algorithm>
#include <cmath>

#include "platform/base/RunLoop.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/testing/Driver.hpp"

namespace ui::testing {

namespace {

constexpr int kDragSteps = 5;
// Further than any refresh control needs.
constexpr double kFarEnough = 120;

void settleMainLoop() { base::RunLoop::main().runUntilIdle(); }

// Taps through the window when the view is in one, else answers false.
bool tapIfShown(const View& view) { return view.window() && tap(view); }

}  // namespace

bool dragScrollView(ScrollView& scrollView, gfx::Point translation, gfx::Point velocity) {
    // Holds the view through the gesture, since a handler it sets off may drop the last other
    // reference.
    auto keep = scrollView.sharedView();
    if (!scrollView.beginDragging()) return false;
    // Equal parts that add up to the whole: a translation of {0, 120} arrives as five moves of {0,
    // 24}.
    for (int i = 0; i < kDragSteps; ++i) scrollView.dragBy(translation * (1.0 / kDragSteps));
    scrollView.endDragging(velocity);
    settleMainLoop();
    // The clock does not move here, so a glide started by the lift is brought to its end at once,
    // and callers read a resting offset.
    scrollView.finishDeceleration();
    return true;
}

bool pullDown(ScrollView& scrollView, double distance) {
    double past = distance > 0 ? distance : kFarEnough;
    // The way to the top edge is added first, so that the distance counts from the edge wherever
    // the content stands. At offset 300 with a minimum of -64 and no distance given, the finger
    // goes down 364 + 120 = 484.
    double toTop = scrollView.contentOffset().y - scrollView.minimumContentOffset().y;
    return dragScrollView(scrollView, {0, toTop + past});
}

bool pullUp(ScrollView& scrollView, double distance) {
    double past = distance > 0 ? distance : kFarEnough;
    // The same towards the end, with the finger going up: at offset 100 with a maximum of 500 and
    // no distance given, the translation is -(400 + 120) = -520.
    double toEnd = scrollView.maximumContentOffset().y - scrollView.contentOffset().y;
    return dragScrollView(scrollView, {0, -(toEnd + past)});
}

bool flipPage(ScrollView& scrollView, int pages) {
    if (pages == 0) return false;
    const gfx::Rect& b = scrollView.bounds();
    // Content wider than the view is swiped sideways, even if it is taller as well.
    bool sideways = scrollView.contentSize().width > b.width();
    gfx::Point before = scrollView.contentOffset();
    // A little over half a page, against the direction of the pages: for a width of 320, going one
    // page on moves the finger by -192. Only the sign of pages counts, so 3 makes the same swipe
    // as 1.
    double step = (sideways ? b.width() : b.height()) * 0.6 * (pages > 0 ? -1 : 1);
    gfx::Point translation = sideways ? gfx::Point{step, 0} : gfx::Point{0, step};
    if (!dragScrollView(scrollView, translation)) return false;
    // Read after the glide has ended, so a swipe that springs back to the page it started from
    // answers false.
    return scrollView.contentOffset() != before;
}

bool tapRow(TableView& tableView, const IndexPath& indexPath) {
    auto keep = tableView.sharedView();
    // Refused before any scrolling, so a row out of range leaves the offset alone.
    if (indexPath.section < 0 || indexPath.row < 0 || indexPath.row >= tableView.numberOfRowsInSection(indexPath.section))
        return false;
    // A row off screen may have no cell, so it is scrolled in before its cell is asked for.
    tableView.scrollToRowAtIndexPath(indexPath, TableViewScrollPosition::None, false);
    auto cell = tableView.cellForRowAtIndexPath(indexPath);
    if (cell && tapIfShown(*cell)) return true;
    tableView.tapRowAtIndexPath(indexPath);
    settleMainLoop();
    return true;
}

bool swipeLeft(TableView& tableView, const IndexPath& indexPath) {
    auto keep = tableView.sharedView();
    if (indexPath.section < 0 || indexPath.row < 0 || indexPath.row >= tableView.numberOfRowsInSection(indexPath.section))
        return false;
    tableView.scrollToRowAtIndexPath(indexPath, TableViewScrollPosition::None, false);
    auto cell = tableView.cellForRowAtIndexPath(indexPath);
    if (cell && cell->window()) {
        // In a cell 320 wide the finger goes from x 300 to 170 at mid height, 130 points to the
        // left.
        gfx::Rect b = cell->bounds();
        drag(*cell, {b.width() - 20, b.height() / 2}, {b.width() - 150, b.height() / 2});
    } else {
        tableView.showDeleteConfirmationForRowAtIndexPath(indexPath);
        settleMainLoop();
    }
    // Asks the table instead of trusting the gesture, so a row that did not open for deletion
    // gives false.
    return tableView.indexPathForDeleteConfirmation() == indexPath;
}

bool swipeToDelete(TableView& tableView, const IndexPath& indexPath) {
    auto keep = tableView.sharedView();
    if (!swipeLeft(tableView, indexPath)) return false;
    // Fetched again after the swipe, because its handlers may have given the row another cell.
    auto cell = tableView.cellForRowAtIndexPath(indexPath);
    auto button = cell ? cell->deleteConfirmationButton() : nullptr;
    if (!button) return false;
    settleMainLoop();
    if (!tapIfShown(*button)) {
        // With no window to touch, the button is sent the action its tap would raise.
        button->sendActions(ControlEvents::TouchUpInside);
        settleMainLoop();
    }
    return true;
}

bool tapSectionIndex(TableView& tableView, const std::string& title) {
    const auto& titles = tableView.sectionIndexTitles();
    // The position in the titles is the entry number passed on; of two equal titles the first is
    // taken.
    auto found = std::find(titles.begin(), titles.end(), title);
    if (found == titles.end()) return false;
    tableView.selectSectionIndexEntry(static_cast<int>(found - titles.begin()));
    settleMainLoop();
    return true;
}

bool tapItem(CollectionView& collectionView, const IndexPath& indexPath) {
    auto keep = collectionView.sharedView();
    if (indexPath.row < 0 || indexPath.row >= collectionView.numberOfItemsInSection(indexPath.section)) return false;
    collectionView.scrollToItemAtIndexPath(indexPath, CollectionViewScrollPosition::None, false);
    auto cell = collectionView.cellForItemAtIndexPath(indexPath);
    if (cell && tapIfShown(*cell)) return true;
    collectionView.tapItemAtIndexPath(indexPath);
    settleMainLoop();
    return true;
}

bool followLink(WebView& webView, const std::string& url) {
    auto keep = webView.sharedView();
    if (url.empty()) return false;
    webView.activateLink(url);
    settleMainLoop();
    return true;
}

}  // namespace ui::testing
