#pragma once
// Keeps a table that does not scroll as tall as its content, so the whole
// list shows inside the page it is stacked on and the page scrolls instead.

#include <memory>

#include "platform/ui/TableView.hpp"

void fitTableToContent(const std::shared_ptr<ui::TableView>& table);
// The table takes the height of its content now.
void reframeTableToContent(ui::TableView& table);
