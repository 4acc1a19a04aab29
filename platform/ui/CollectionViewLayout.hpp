#pragma once
// Where the items of a collection view go. A layout works out every item's
// frame at once when prepared (on reload and when the view's size changes)
// and answers which items meet a rectangle.

#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/Geometry.hpp"
#include "platform/ui/IndexPath.hpp"
#include "platform/ui/Passkey.hpp"

namespace ui {

class CollectionView;

struct CollectionViewLayoutAttributes {
    IndexPath indexPath;
    gfx::Rect frame;
};

class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout();

    // Works out the frames from the collection view's counts and delegate.
    virtual void prepareLayout() = 0;
    gfx::Size collectionViewContentSize() const { return contentSize_; }
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const gfx::Rect& rect) const;
    std::optional<gfx::Rect> frameForItemAtIndexPath(const IndexPath& indexPath) const;
    // The collection view prepares the layout again on its next pass.
    void invalidateLayout();

    std::shared_ptr<CollectionView> collectionView() const { return collectionView_.lock(); }
    void setCollectionView(std::weak_ptr<CollectionView> view, Passkey<CollectionView>) {
        collectionView_ = std::move(view);
    }

protected:
    // Per section, per item.
    std::vector<std::vector<gfx::Rect>> frames_;
    gfx::Size contentSize_;

private:
    std::weak_ptr<CollectionView> collectionView_;
};

}  // namespace ui
