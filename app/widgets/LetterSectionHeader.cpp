/*
 * Builds the header band as a plain view with one label in it, the label as high as the band.
 */
#include "app/widgets/LetterSectionHeader.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/ui/Label.hpp"

std::shared_ptr<ui::View> makeLetterSectionHeader(const std::string& title, double width) {
    auto header = ui::makeView<ui::View>({0, 0, width, kLetterSectionHeaderHeight});
    header->setBackgroundColor(gfx::Color::fromWhite(0.88));
    // The label stays 100 points wide whatever `width` is.
    auto label = ui::makeView<ui::Label>({10, 0, 100, kLetterSectionHeaderHeight});
    label->setBackgroundColor(gfx::Color::clear());
    label->setText(title);
    header->addSubview(label);
    return header;
}
