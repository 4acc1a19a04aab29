#pragma once
// One tile of the image grid of a new post: a picked picture, or the add tile
// that asks for more. A tap reports the tile, a long press lifts it so the
// member can drag it to another slot.

#include <memory>

#include "platform/gfx/Geometry.hpp"
#include "platform/ui/View.hpp"

namespace gfx {
class Image;
}
namespace ui {
class Button;
class Control;
class GestureRecognizer;
class ImageView;
class LongPressGestureRecognizer;
}  // namespace ui

class PublishImagegridItem;

class GirdItemDelegate {
public:
    virtual ~GirdItemDelegate() = default;
    virtual void gridItemClick(PublishImagegridItem& item, long index) = 0;
    virtual void gridItemDidDeleted(PublishImagegridItem& item, long index) = 0;
    virtual void gridItemDidEnterEditingMode(PublishImagegridItem& item) = 0;
    virtual void gridItemDidMoved(PublishImagegridItem& item, gfx::Point location,
                                  ui::GestureRecognizer& moveGestureRecognizer) = 0;
    virtual void gridItemDidEndMoved(PublishImagegridItem& item, gfx::Point location,
                                     ui::GestureRecognizer& moveGestureRecognizer) = 0;
    virtual void disabledEditChanged(PublishImagegridItem& item) = 0;
};

class PublishImagegridItem : public ui::View {
public:
    void initWithFrame(const gfx::Rect& frame) override;
    // Builds the picture, the tap area and the (always hidden) delete badge; a
    // null image builds nothing.
    void CreateImageItem(const std::shared_ptr<gfx::Image>& image, long Imageindex);

    void clickClick();
    void clickDeleteItem();
    void playSound();
    void pressedLong(ui::LongPressGestureRecognizer& recognizer);
    void handleSingleTap();

    gfx::Size mSize;
    // Where the long press touched the tile, in the tile's coordinates.
    gfx::Point point;
    bool isAddBtn = false;
    long index = 0;
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::Button> clickBtn;
    std::shared_ptr<ui::Button> deleBtn;

    void setIndex(long i) { index = i; }
    void setDelegate(std::weak_ptr<GirdItemDelegate> delegate) { delegate_ = std::move(delegate); }

private:
    std::shared_ptr<GirdItemDelegate> delegate() const { return delegate_.lock(); }
    std::weak_ptr<GirdItemDelegate> delegate_;
};

using PublishImagegridItemPtr = std::shared_ptr<PublishImagegridItem>;
