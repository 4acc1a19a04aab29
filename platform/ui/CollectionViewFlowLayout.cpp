/*
 * Computes the frame of each item and the total content size in one pass, section by section and
 * line by line. The setters only store a value and invalidate, so the work waits until the
 * collection view prepares the layout again. The results go into frames_ and contentSize_, which
 * are rebuilt from nothing each time.
 */
#include "platform/ui/CollectionViewFlowLayout.hpp"

#include <cmath>

#include "platform/ui/CollectionView.hpp"

namespace ui {

void CollectionViewFlowLayout::setItemSize(gfx::Size size) {
    itemSize_ = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing) {
    lineSpacing_ = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing) {
    interitemSpacing_ = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setSectionInset(const gfx::EdgeInsets& inset) {
    sectionInset_ = inset;
    invalidateLayout();
}

void CollectionViewFlowLayout::setScrollDirection(CollectionViewScrollDirection direction) {
    direction_ = direction;
    invalidateLayout();
}

void CollectionViewFlowLayout::prepareLayout() {
    frames_.clear();
    contentSize_ = {};
    auto view = collectionView();
    // Not attached to a view: the layout stays empty, with no frames and a zero size.
    if (!view) return;
    // Null when the delegate does not also implement this interface; the layout's own values then
    // serve throughout.
    auto* flow = dynamic_cast<CollectionViewDelegateFlowLayout*>(view->delegate().get());
    bool vertical = direction_ == CollectionViewScrollDirection::Vertical;
    // Worked out along two axes: "across" the lines and "along" the scrolling.
    // Vertical scrolling fills rows across the width; horizontal fills columns.
    double acrossLength = vertical ? view->bounds().width() : view->bounds().height();
    double along = 0;
    int sections = view->numberOfSections();
    frames_.resize(static_cast<std::size_t>(sections));
    for (int s = 0; s < sections; ++s) {
        gfx::EdgeInsets inset = sectionInset_;
        double lineSpacing = lineSpacing_;
        double itemSpacing = interitemSpacing_;
        if (flow) {
            inset = flow->collectionView_layout_insetForSectionAtIndex(*view, *this, s).value_or(inset);
            lineSpacing = flow->collectionView_layout_minimumLineSpacingForSectionAtIndex(*view, *this, s).value_or(lineSpacing);
            itemSpacing =
                flow->collectionView_layout_minimumInteritemSpacingForSectionAtIndex(*view, *this, s).value_or(itemSpacing);
        }
        double acrossStart = vertical ? inset.left : inset.top;
        double available = acrossLength - acrossStart - (vertical ? inset.right : inset.bottom);
        along += vertical ? inset.top : inset.left;
        int count = view->numberOfItemsInSection(s);
        auto& frames = frames_[static_cast<std::size_t>(s)];
        frames.resize(static_cast<std::size_t>(count));
        std::vector<gfx::Size> sizes(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            gfx::Size size = itemSize_;
            if (flow) size = flow->collectionView_layout_sizeForItemAtIndexPath(*view, *this, {s, i}).value_or(size);
            // One infinite, NaN or negative size would spoil the running sums for the items after
            // it, so it counts as zero.
            if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width < 0 || size.height < 0) size = {};
            // Across and along, whatever the direction.
            sizes[static_cast<std::size_t>(i)] = vertical ? size : gfx::Size{size.height, size.width};
        }
        int first = 0;
        bool firstLine = true;
        while (first < count) {
            // As many items as fit on this line; always at least one.
            int last = first;
            double used = sizes[static_cast<std::size_t>(first)].width;
            // With 300 available, items 90 wide and spacing 10, the line grows 90, 190, 290; a
            // fourth would need 390, so three fit. An item wider than the line still gets a line
            // to itself, which keeps the outer loop advancing.
            while (last + 1 < count && used + itemSpacing + sizes[static_cast<std::size_t>(last + 1)].width <= available) {
                ++last;
                used += itemSpacing + sizes[static_cast<std::size_t>(last)].width;
            }
            // Spacing goes between lines only, not before the first or after the last.
            if (!firstLine) along += lineSpacing;
            firstLine = false;
            int n = last - first + 1;
            double lineThickness = 0;
            double itemsLength = 0;
            for (int i = first; i <= last; ++i) {
                lineThickness = std::max(lineThickness, sizes[static_cast<std::size_t>(i)].height);
                itemsLength += sizes[static_cast<std::size_t>(i)].width;
            }
            // The spacing decided how many items fit; what is left over now widens the gaps. Three
            // items of 90 in 300 get gaps of 15, and two on the last line get one of 120. A lone
            // item of 90 starts 105 in.
            double gap = n > 1 ? (available - itemsLength) / (n - 1) : 0;
            double across = n > 1 ? acrossStart : acrossStart + (available - itemsLength) / 2;
            for (int i = first; i <= last; ++i) {
                gfx::Size sz = sizes[static_cast<std::size_t>(i)];
                // Smaller items are centred in the thickness of the line: one 30 high on a line of
                // 50 starts 10 further along.
                double centred = along + (lineThickness - sz.height) / 2;
                // Sizes were swapped for horizontal scrolling, so position and size are swapped
                // back here.
                frames[static_cast<std::size_t>(i)] = vertical ? gfx::Rect{across, centred, sz.width, sz.height}
                                                               : gfx::Rect{centred, across, sz.height, sz.width};
                across += sz.width + gap;
            }
            along += lineThickness;
            first = last + 1;
        }
        along += vertical ? inset.bottom : inset.right;
    }
    // Across the lines the content is exactly as long as the view, so it grows only in the
    // scrolling direction.
    contentSize_ = vertical ? gfx::Size{acrossLength, along} : gfx::Size{along, acrossLength};
}

}  // namespace ui
