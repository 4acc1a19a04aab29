#pragma once
// A tile of the verification page's photo strip.

#include <memory>

#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/ImageView.hpp"

class PhotoCollectionViewCell : public ui::CollectionViewCell {
public:
    void initWithFrame(const gfx::Rect& frame) override;

    std::shared_ptr<ui::ImageView> photoImageIV;
};
