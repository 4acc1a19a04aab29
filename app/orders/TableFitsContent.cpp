/*
 * Sets a table's height to its content's, once or on each content size change.
 */
#include "app/orders/TableFitsContent.hpp"

void fitTableToContent(const std::shared_ptr<ui::TableView>& table) {
    // The table holds this callback, so a strong pointer in it would keep the table alive.
    std::weak_ptr<ui::TableView> weak = table;
    table->contentSizeObservers().add(
        [weak](const gfx::Size&, const gfx::Size&) {
            if (auto fitted = weak.lock()) reframeTableToContent(*fitted);
        },
        table.get());
}

void reframeTableToContent(ui::TableView& table) {
    const auto frame = table.frame();
    const double height = table.contentSize().height;
    // An equal height sets no frame, so a repeated notice ends here.
    if (frame.height() != height) table.setFrame({frame.minX(), frame.minY(), frame.width(), height});
}
