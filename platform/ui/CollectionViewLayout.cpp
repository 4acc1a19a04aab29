#include "platform/ui/CollectionViewLayout.hpp"

#include "platform/ui/CollectionView.hpp"

namespace ui {

CollectionViewLayout::~CollectionViewLayout() = default;

std::vector<CollectionViewLayoutAttributes> CollectionViewLayout::layoutAttributesForElementsInRect(
    const gfx::Rect& rect) const {
    std::vector<CollectionViewLayoutAttributes> found;
    for (std::size_t s = 0; s < frames_.size(); ++s) {
        for (std::size_t i = 0; i < frames_[s].size(); ++i) {
            const gfx::Rect& frame = frames_[s][i];
            if (frame.intersects(rect)) found.push_back({{static_cast<int>(s), static_cast<int>(i)}, frame});
        }
    }
    return found;
}

std::optional<gfx::Rect> CollectionViewLayout::frameForItemAtIndexPath(const IndexPath& indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(frames_.size())) return std::nullopt;
    const auto& items = frames_[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(items.size())) return std::nullopt;
    return items[static_cast<std::size_t>(indexPath.row)];
}

void CollectionViewLayout::invalidateLayout() {
    if (auto view = collectionView()) view->invalidateLayout({});
}

}  // namespace ui
