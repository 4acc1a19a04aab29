#pragma once
// The test driver's gestures on lists: scripted drags of scroll views (pull
// to refresh, page flips), rows and items tapped, swipe-to-delete, the
// section index, and links followed in a web view. Like the rest of the
// driver, each gesture lets the run loop run what became ready (no clock moves).

#include <string>

#include "platform/gfx/Geometry.hpp"
#include "platform/ui/IndexPath.hpp"

namespace ui {
class ScrollView;
class TableView;
class CollectionView;
class WebView;
}  // namespace ui

namespace ui::testing {

// A finger on the scroll view moving by `translation` (positive down and
// right, as the finger goes) and lifting at `velocity` points per second.
// False when the scroll view refuses to be dragged.
bool dragScrollView(ScrollView& scrollView, gfx::Point translation, gfx::Point velocity = {});
// Pulls the content down past its top by `distance` (0: far enough for any
// refresh control) and lets go.
bool pullDown(ScrollView& scrollView, double distance = 0);
// Pulls the content up past its end by `distance` (0: far enough for any
// refresh footer) and lets go.
bool pullUp(ScrollView& scrollView, double distance = 0);
// Swipes a paging scroll view one page on (`pages` 1) or back (-1), along the
// axis its content extends. Answers whether the page changed.
bool flipPage(ScrollView& scrollView, int pages = 1);

// Scrolls the row into view and taps it (at the cell's centre, through the
// window when there is one). False for a row out of range.
bool tapRow(TableView& tableView, const IndexPath& indexPath);
// A leftward swipe on the row; answers whether its delete button shows.
bool swipeLeft(TableView& tableView, const IndexPath& indexPath);
// The swipe and a tap on the delete button. False when no button showed.
bool swipeToDelete(TableView& tableView, const IndexPath& indexPath);
// Touches the entry of the section index with that title.
bool tapSectionIndex(TableView& tableView, const std::string& title);

bool tapItem(CollectionView& collectionView, const IndexPath& indexPath);

// Acts as a tapped link in the page: the delegate is asked, then the page loads.
bool followLink(WebView& webView, const std::string& url);

}  // namespace ui::testing
