#pragma once
// One tile of the feed's header: an icon above its title.

#include <memory>

#include "platform/ui/CollectionViewCell.hpp"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QivArtCircleHeaderCollectionViewCell : public ui::CollectionViewCell {
public:
    void initWithFrame(const gfx::Rect& frame) override;
    void layoutSubviews() override;

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::Label>& label() const { return label_; }

private:
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> label_;
};
