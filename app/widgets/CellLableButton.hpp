#pragma once
// A row-like button: a hairline above and below and a multi-line text between.

#include <memory>
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"

class CellLableButton : public ui::Button {
public:
    void initWithFrame(const gfx::Rect& frame) override;
    // The text, from x to the right edge over the whole height.
    void refleshDataWithName(const std::string& name, float name_x);

    const std::shared_ptr<ui::View>& splateView1() const { return splateView1_; }
    const std::shared_ptr<ui::Label>& nameLable() const { return nameLable_; }
    const std::shared_ptr<ui::View>& splateView2() const { return splateView2_; }

private:
    std::shared_ptr<ui::View> splateView1_;
    std::shared_ptr<ui::Label> nameLable_;
    std::shared_ptr<ui::View> splateView2_;
};
