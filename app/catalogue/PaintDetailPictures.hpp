#pragma once
// The goods detail's column of goods pictures under the seller row: each
// picture takes the column's width less the insets and its own aspect, and
// the column stacks them in the order they arrive.

#include <cstddef>
#include <memory>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"

namespace gfx {
class Image;
}
namespace ui {
class ImageView;
class ScrollView;
}  // namespace ui

class PaintDetailPictures : public std::enable_shared_from_this<PaintDetailPictures> {
  public:
    static constexpr int kFirstImageTag = 500;
    static constexpr double kTop = 80;  // under the seller row

    // `arrived` runs each time a picture takes its place; `tapped` on a tap on any picture.
    PaintDetailPictures(base::Callback<void()> arrived, base::Callback<void()> tapped);

    // Starts the downloads of the goods' pictures into a column of `width`,
    // making the column the first time.
    void load(const GoodsModel& goods, double width);
    // Stacks the pictures that have arrived, 10 apart, and sizes the column
    // to the last bottom + 10.
    void stack(double width);

    const std::shared_ptr<ui::ScrollView>& column() const { return column_; }
    double bottom() const;
    // The picture views that have arrived, top to bottom.
    const std::vector<std::shared_ptr<ui::ImageView>>& arrivedViews() const { return headerImageViews_; }

  private:
    void pictureArrived(const std::shared_ptr<ui::ImageView>& view, const std::shared_ptr<gfx::Image>& image,
                        double width);

    base::Callback<void()> arrived_;
    base::Callback<void()> tapped_;
    std::shared_ptr<ui::ScrollView> column_;
    // One view per entry of the goods' `images`, waiting for its picture.
    std::vector<std::shared_ptr<ui::ImageView>> waiting_;
    // The views whose pictures arrived and the pictures, in arrival order.
    std::vector<std::shared_ptr<ui::ImageView>> headerImageViews_;
    std::vector<std::shared_ptr<gfx::Image>> headerImageArr_;
    // Running bottom of the column while it is stacked.
    double lastImgH_ = 0;
};
