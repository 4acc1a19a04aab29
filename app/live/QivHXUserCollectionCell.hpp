#pragma once
// One round avatar in the room header's row of people.

#include <memory>

#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/ImageView.hpp"

class QivHXUserCollectionCell : public ui::CollectionViewCell {
public:
    void initWithFrame(const gfx::Rect& frame) override;

    std::shared_ptr<ui::ImageView> imageView;
};
