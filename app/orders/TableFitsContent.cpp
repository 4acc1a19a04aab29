#include "app/orders/TableFitsContent.hpp"

void fitTableToContent(const std::shared_ptr<ui::TableView>& table) {
    std::weak_ptr<ui::TableView> weak = table;
    table->contentSizeObservers().add(
        [weak](const gfx::Size&, const gfx::Size& size) {
            auto fitted = weak.lock();
            if (!fitted) return;
            const auto frame = fitted->frame();
            if (frame.height() != size.height) fitted->setFrame({frame.minX(), frame.minY(), frame.width(), size.height});
        },
        table.get());
}
