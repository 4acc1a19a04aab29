#pragma once
// The pieces the chat's settings pages are built of: plain rows, a switch at
// the right of its row, and the footer holding one wide button.

#include <memory>
#include <string>

#include "platform/gfx/Color.hpp"
#include "platform/ui/Action.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"

// The table's reusable cell under `identifier`, or a new one of `style`.
std::shared_ptr<ui::TableViewCell> settingsCell(ui::TableView& table, const char* identifier,
                                                ui::TableViewCellStyle style);
// Puts the switch, at its own size, in the cell's content view: its right
// edge 10 points in from the table's, in the middle of the row.
void placeSwitch(ui::TableViewCell& cell, const std::shared_ptr<ui::Switch>& control, double tableWidth);
// An 80-point footer as wide as `width`, a grey hairline along its top when
// asked, and a button 40 in from each side with a white title.
std::shared_ptr<ui::View> settingsFooter(double width, bool hairline, const std::string& title,
                                         const gfx::Color& color, ui::Action<ui::Control> action);
