#include "app/widgets/CellLableButton.hpp"

void CellLableButton::initWithFrame(const gfx::Rect& frame) {
    ui::Button::initWithFrame(frame);
    const auto line = gfx::Color(0.75, 0.75, 0.76, 1);
    splateView1_ = ui::makeView({0, 0, frame.width(), 0.5});
    splateView1_->setBackgroundColor(line);
    nameLable_ = ui::makeView<ui::Label>();
    nameLable_->setNumberOfLines(0);
    splateView2_ = ui::makeView({0, frame.height() - 0.5, frame.width(), 0.5});
    splateView2_->setBackgroundColor(line);
    addSubview(splateView1_);
    addSubview(nameLable_);
    addSubview(splateView2_);
}

void CellLableButton::refleshDataWithName(const std::string& name, float name_x) {
    nameLable_->setText(name);
    auto size = frame().size;
    nameLable_->setFrame({name_x, 0, size.width - name_x, size.height});
}
