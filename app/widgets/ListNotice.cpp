#include "app/widgets/ListNotice.hpp"

#include <algorithm>

#include "platform/ui/TableView.hpp"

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

// A plain table lines the blank space below its rows, which would cross the
// text: while the text shows the table has an empty footer, which ends those
// lines, and it goes with the text.
void ListNotice::show(ui::ScrollView& list, const std::string& text) {
    auto old = shown(list);
    if (old) old->removeFromSuperview();
    auto* table = dynamic_cast<ui::TableView*>(&list);
    if (table && table->tableFooterView() && table->tableFooterView()->tag() == kFooterTag && text.empty()) {
        table->setTableFooterView(nullptr);
    }
    if (text.empty()) return;
    if (table && !table->tableFooterView()) {
        auto footer = ui::makeView<ui::View>();
        footer->setTag(kFooterTag);
        table->setTableFooterView(footer);
    }
    // In content coordinates from the top, so it scrolls with the pull that reloads.
    const double width = list.bounds().width();
    auto notice = label({20, kTop, std::max(0.0, width - 40), 44}, text);
    notice->setTag(kTag);
    notice->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    list.addSubview(notice);
}
