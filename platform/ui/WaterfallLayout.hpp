#pragma once
// Columns of equal width (two by default); each item goes to the top of the
// column that is shortest at that moment, the leftmost winning a tie, with
// its height from the delegate.

#include <memory>

#include "platform/ui/CollectionViewLayout.hpp"

namespace ui {

class WaterfallLayout;

class WaterfallLayoutDelegate {
public:
    virtual ~WaterfallLayoutDelegate() = default;
    virtual double collectionView_layout_heightForItemAtIndexPath(CollectionView& collectionView,
                                                                  WaterfallLayout& layout,
                                                                  const IndexPath& indexPath) = 0;
};

class WaterfallLayout : public CollectionViewLayout {
public:
    int columnCount() const { return columnCount_; }
    // At least one.
    void setColumnCount(int count);
    const gfx::EdgeInsets& sectionInset() const { return sectionInset_; }
    void setSectionInset(const gfx::EdgeInsets& inset);
    // Between columns, and between items one above the other.
    double columnSpacing() const { return columnSpacing_; }
    void setColumnSpacing(double spacing);
    double itemSpacing() const { return itemSpacing_; }
    void setItemSpacing(double spacing);
    // What the width, insets and spacing leave each column.
    double itemWidth() const;

    // Held weakly; without one, the collection view's delegate answers when
    // it is a WaterfallLayoutDelegate.
    void setDelegate(std::weak_ptr<WaterfallLayoutDelegate> delegate) { delegate_ = std::move(delegate); }

    void prepareLayout() override;

private:
    int columnCount_ = 2;
    gfx::EdgeInsets sectionInset_;
    double columnSpacing_ = 10;
    double itemSpacing_ = 10;
    std::weak_ptr<WaterfallLayoutDelegate> delegate_;
};

}  // namespace ui
