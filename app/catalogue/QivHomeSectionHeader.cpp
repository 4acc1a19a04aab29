/*
 * Builds a header row in two steps. The factory creates the parts and fixes their sizes and
 * vertical positions from the row height; layoutAcross then sets the horizontal positions once a
 * width is known. Until layoutAcross has run, the row has no width and its parts sit at x 0, so a
 * caller needs both calls.
 */
#include "app/catalogue/QivHomeSectionHeader.hpp"

#include "platform/gfx/Image.hpp"


std::shared_ptr<QivHomeSectionHeader> QivHomeSectionHeader::headerWithTitle(const std::string& title,
                                                                            std::string_view iconName,
                                                                            double height) {
    auto header = ui::makeView<QivHomeSectionHeader>({0, 0, 0, height});
    // Each part is centred by taking half its own height off this: in a row 40 high the 18-point
    // icon starts at y 11.
    const double middle = height / 2;
    header->iconImg_ = ui::makeView<ui::ImageView>({0, middle - 9, 18, 18});
    header->iconImg_->setImage(gfx::Image::named(iconName));
    header->lineLabel_ = ui::makeView<ui::Label>({0, middle - 8, 1, 16});
    header->lineLabel_->setBackgroundColor(gfx::Color::fromRGB(212, 212, 213));
    header->titleLabel_ = ui::makeView<ui::Label>({0, middle - 12, 200, 24});
    header->titleLabel_->setText(title);
    header->titleLabel_->setFont(gfx::Font::system(16));
    header->titleLabel_->setTextColor(gfx::Color::fromRGB(60, 60, 62));
    header->iconRightImg_ = ui::makeView<ui::ImageView>({0, middle - 6.5, 8, 13});
    header->iconRightImg_->setImage(gfx::Image::named("home_arrow"));
    header->headerBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    for (const auto& part : std::initializer_list<std::shared_ptr<ui::View>>{
             header->iconImg_, header->lineLabel_, header->titleLabel_, header->iconRightImg_, header->headerBtn_}) {
        header->addSubview(part);
    }
    return header;
}

void QivHomeSectionHeader::layoutAcross(double width, double titleGap) {
    auto place = [](ui::View& view, double x) {
        auto f = view.frame();
        f.origin.x = x;
        view.setFrame(f);
    };
    auto own = frame();
    own.size.width = width;
    setFrame(own);
    place(*iconImg_, 18);
    // Each x builds on the frame placed just before it, so the order counts: the icon ends at 36,
    // the separator runs from 44 to 45, the title starts at 45 + titleGap.
    place(*lineLabel_, iconImg_->frame().maxX() + 8);
    place(*titleLabel_, lineLabel_->frame().maxX() + titleGap);
    place(*iconRightImg_, width - 13 - iconRightImg_->frame().width());
    headerBtn_->setFrame(bounds());
}
