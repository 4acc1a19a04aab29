#include "platform/ui/WaterfallLayout.hpp"

#include <cmath>

#include "platform/base/Log.hpp"
#include "platform/ui/CollectionView.hpp"

namespace ui {

void WaterfallLayout::setColumnCount(int count) {
    columnCount_ = std::max(1, count);
    invalidateLayout();
}

void WaterfallLayout::setSectionInset(const gfx::EdgeInsets& inset) {
    sectionInset_ = inset;
    invalidateLayout();
}

void WaterfallLayout::setColumnSpacing(double spacing) {
    columnSpacing_ = spacing;
    invalidateLayout();
}

void WaterfallLayout::setItemSpacing(double spacing) {
    itemSpacing_ = spacing;
    invalidateLayout();
}

double WaterfallLayout::itemWidth() const {
    auto view = collectionView();
    double width = view ? view->bounds().width() : 0;
    double free = width - sectionInset_.left - sectionInset_.right - (columnCount_ - 1) * columnSpacing_;
    return std::max(0.0, free / columnCount_);
}

void WaterfallLayout::prepareLayout() {
    frames_.clear();
    contentSize_ = {};
    auto view = collectionView();
    if (!view) return;
    auto delegate = delegate_.lock();
    WaterfallLayoutDelegate* answers = delegate.get();
    auto viewDelegate = view->delegate();
    if (!answers) answers = dynamic_cast<WaterfallLayoutDelegate*>(viewDelegate.get());
    double width = itemWidth();
    double y = 0;
    int sections = view->numberOfSections();
    frames_.resize(static_cast<std::size_t>(sections));
    for (int s = 0; s < sections; ++s) {
        double top = y + sectionInset_.top;
        std::vector<double> bottoms(static_cast<std::size_t>(columnCount_), top);
        std::vector<bool> used(static_cast<std::size_t>(columnCount_), false);
        int count = view->numberOfItemsInSection(s);
        auto& frames = frames_[static_cast<std::size_t>(s)];
        frames.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            auto column = static_cast<std::size_t>(std::min_element(bottoms.begin(), bottoms.end()) - bottoms.begin());
            double height = answers ? answers->collectionView_layout_heightForItemAtIndexPath(*view, *this, {s, i}) : width;
            if (!std::isfinite(height) || height < 0) {
                base::logError("waterfall layout: height " + std::to_string(height) + " for item " +
                               IndexPath{s, i}.description() + "; using 0");
                height = 0;
            }
            double itemY = used[column] ? bottoms[column] + itemSpacing_ : bottoms[column];
            double x = sectionInset_.left + static_cast<double>(column) * (width + columnSpacing_);
            frames[static_cast<std::size_t>(i)] = {x, itemY, width, height};
            bottoms[column] = itemY + height;
            used[column] = true;
        }
        y = *std::max_element(bottoms.begin(), bottoms.end()) + sectionInset_.bottom;
    }
    contentSize_ = {view->bounds().width(), y};
}

}  // namespace ui
