#pragma once
// A caption centred between two short lines ("—— 欢迎来到Kovi ——").

#include <memory>
#include <string>

#include "platform/gfx/Font.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class TripsView : public ui::View {
public:
    void initWithFrame(const gfx::Rect& frame) override;
    // Lays the caption out with `lineTextSplate` points between it and each line.
    void refleshView(const std::string& text, double lineTextSplate, const gfx::Font& font);

    std::shared_ptr<ui::ImageView> line1View;
    std::shared_ptr<ui::Label> tripsLable;
    std::shared_ptr<ui::ImageView> line2View;
};
