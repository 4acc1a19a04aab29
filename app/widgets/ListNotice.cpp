#include "app/widgets/ListNotice.hpp"

#include <algorithm>

std::shared_ptr<ui::Label> ListNotice::label(const gfx::Rect& frame, const std::string& text) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setText(text);
    label->setFont(gfx::Font::system(15));
    label->setTextColor(gfx::Color::fromRGB(125, 125, 125));
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setNumberOfLines(0);
    return label;
}

std::shared_ptr<ui::Label> ListNotice::shown(ui::ScrollView& list) {
    for (const auto& child : list.subviews()) {
        if (child->tag() == kTag) return std::dynamic_pointer_cast<ui::Label>(child);
    }
    return nullptr;
}

void ListNotice::show(ui::ScrollView& list, const std::string& text) {
    auto old = shown(list);
    if (old) old->removeFromSuperview();
    if (text.empty()) return;
    // In content coordinates from the top, so it scrolls with the pull that reloads.
    const double width = list.bounds().width();
    auto notice = label({20, kTop, std::max(0.0, width - 40), 44}, text);
    notice->setTag(kTag);
    notice->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    list.addSubview(notice);
}
