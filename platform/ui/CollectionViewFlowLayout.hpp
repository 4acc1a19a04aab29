#pragma once
// Items in lines, as many as fit across (or down, scrolling sideways), each
// line's items spread to its edges and centred on the line; a line of one
// item centres it. Sizes, insets and spacings come from the layout or, item
// by item, from the collection view's delegate.

#include <optional>

#include "platform/ui/CollectionViewLayout.hpp"
#include "platform/ui/ScrollView.hpp"

namespace ui {

class CollectionViewFlowLayout;

enum class CollectionViewScrollDirection { Vertical, Horizontal };

// Optional answers of the collection view's delegate; nothing takes the layout's own.
class CollectionViewDelegateFlowLayout {
public:
    virtual ~CollectionViewDelegateFlowLayout() = default;
    virtual std::optional<gfx::Size> collectionView_layout_sizeForItemAtIndexPath(CollectionView&,
                                                                                 CollectionViewLayout&,
                                                                                 const IndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<gfx::EdgeInsets> collectionView_layout_insetForSectionAtIndex(
        CollectionView&, CollectionViewLayout&, int) {
        return std::nullopt;
    }
    virtual std::optional<double> collectionView_layout_minimumLineSpacingForSectionAtIndex(
        CollectionView&, CollectionViewLayout&, int) {
        return std::nullopt;
    }
    virtual std::optional<double> collectionView_layout_minimumInteritemSpacingForSectionAtIndex(
        CollectionView&, CollectionViewLayout&, int) {
        return std::nullopt;
    }
};

class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    gfx::Size itemSize() const { return itemSize_; }
    void setItemSize(gfx::Size size);
    double minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(double spacing);
    double minimumInteritemSpacing() const { return interitemSpacing_; }
    void setMinimumInteritemSpacing(double spacing);
    const gfx::EdgeInsets& sectionInset() const { return sectionInset_; }
    void setSectionInset(const gfx::EdgeInsets& inset);
    CollectionViewScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(CollectionViewScrollDirection direction);

    void prepareLayout() override;

private:
    gfx::Size itemSize_{50, 50};
    double lineSpacing_ = 10;
    double interitemSpacing_ = 10;
    gfx::EdgeInsets sectionInset_;
    CollectionViewScrollDirection direction_ = CollectionViewScrollDirection::Vertical;
};

}  // namespace ui
