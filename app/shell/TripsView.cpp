/*
 * Creates a label and two line pictures, then measures the caption and centres the three as one
 * group in refleshView. The layout uses the view's bounds at the time of the call, so a change of
 * size or text needs another call.
 */
#include "app/shell/TripsView.hpp"

#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"

void TripsView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    line1View = ui::makeView<ui::ImageView>();
    addSubview(line1View);
    tripsLable = ui::makeView<ui::Label>();
    tripsLable->setNumberOfLines(0);
    addSubview(tripsLable);
    line2View = ui::makeView<ui::ImageView>();
    addSubview(line2View);
}

void TripsView::refleshView(const std::string& text, double lineTextSplate, const gfx::Font& font) {
    const double width = bounds().size.width;
    const double height = bounds().size.height;
    auto line = gfx::Image::named("my_line.png");
    const gfx::Size lineSize = line ? line->size() : gfx::Size{};
    tripsLable->setFont(font);
    const double textWidth =
        gfx::sizeWithFont(text, font, {width, height}, tripsLable->lineBreakMode()).width;

    // The picture at half its size on each side, the three centred together.
    const double lineY = (height - lineSize.height / 2) / 2;
    line1View->setImage(line);
    line1View->setBackgroundColor(gfx::Color::red());
    // The two half-width pictures together take one full lineSize.width. In a width of 320, with a
    // 100-point picture, gaps of 10 and a text of 80, the group starts at (320 - 100 - 20 - 80) /
    // 2 = 60 and its parts span 60 to 110, 120 to 200 and 210 to 260. Each later frame is read off
    // the one before it, so the order matters.
    line1View->setFrame({(width - lineSize.width - 2 * lineTextSplate - textWidth) / 2, lineY, lineSize.width / 2,
                         lineSize.height / 2});
    tripsLable->setFrame({line1View->frame().maxX() + lineTextSplate, 0, textWidth, height});
    tripsLable->setText(text);
    line2View->setImage(line);
    line2View->setFrame({tripsLable->frame().maxX() + lineTextSplate, lineY, lineSize.width / 2, lineSize.height / 2});
}
