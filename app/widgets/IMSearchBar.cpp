/*
 * Restyles a search bar by walking its direct subviews and picking them out by type, once, when
 * the bar is set up.
 */
#include "app/widgets/IMSearchBar.hpp"

void IMSearchBar::initWithFrame(const gfx::Rect& frame) {
    ui::SearchBar::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    const auto size = bounds().size;
    const auto children = subviews();  // a copy: one of them leaves
    for (const auto& subview : children) {
        if (std::dynamic_pointer_cast<ui::SearchBarBackground>(subview)) {
            subview->removeFromSuperview();
        } else if (auto field = std::dynamic_pointer_cast<ui::SearchBarTextField>(subview)) {
            field->setBorderStyle(ui::TextBorderStyle::None);
            // The field's size comes from the bar's bounds at this moment: a bar of 320 by 44
            // gives a field of 304 by 28.
            field->setFrame({{8, 8}, {size.width - 16, size.height - 16}});
            field->layer()->setCornerRadius(6);
            field->setClipsToBounds(true);
            field->setBackgroundColor(gfx::Color::white());
        }
    }
}

void IMSearchBar::setCancelButtonTitle(const std::string& title) {
    // Without a button among the direct subviews the title is dropped, not kept for later.
    for (const auto& subview : subviews()) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(subview)) {
            button->setTitle(title, ui::ControlState::Normal);
            return;
        }
    }
}
