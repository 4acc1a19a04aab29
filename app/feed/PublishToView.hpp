#pragma once
// The ready-made remind row: "@", "提醒谁看" (or the names chosen) and an
// arrow; its owner adds its own action to `bgBt`, which covers the row.

#include <memory>

#include "platform/ui/View.hpp"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class PublishToView : public ui::View {
public:
    void initWithFrame(const gfx::Rect& frame) override;

    std::shared_ptr<ui::Label> toLable;
    std::shared_ptr<ui::Label> tripsLable;
    std::shared_ptr<ui::ImageView> arrawView;
    std::shared_ptr<ui::Button> bgBt;
};
