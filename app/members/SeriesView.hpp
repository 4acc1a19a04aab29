#pragma once
// One series tile of a member's works: the cover with the series name on a
// band along its bottom. The tile starts square and takes the cover's
// proportions once it has loaded (200 high when no picture came), telling its
// new height through its callback.

#include <memory>
#include <string>

#include "platform/base/Callback.hpp"
#include "platform/ui/Button.hpp"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SeriesView : public ui::Button {
public:
    using HeightChange = base::Callback<void(float height)>;
    static constexpr double kBandHeight = 21;
    // The height of a tile whose cover gave no picture.
    static constexpr double kNoPictureHeight = 200;

    void initWithFrame_imageName(const gfx::Rect& frame, const std::string& imageName, const std::string& url,
                                 const std::string& series, HeightChange heightChange);
    // The band and the name follow the tile's bottom.
    void relayout();
    // The cover came (or not): the tile takes its proportions at its width.
    void coverLoaded(const std::shared_ptr<gfx::Image>& image);

    std::shared_ptr<ui::Label> serieslabel;
    std::shared_ptr<ui::View> markView;
    std::shared_ptr<ui::ImageView> coverView;

private:
    HeightChange heightChange_;
};
