/*
 * Builds the shared pieces of the settings tables: cells, switch placement and the button footer.
 * They keep no state, so a caller that reuses cells has to clear old switches and accessories
 * itself.
 */
#include "app/contacts/SettingsParts.hpp"

#include "platform/ui/Button.hpp"

std::shared_ptr<ui::TableViewCell> settingsCell(ui::TableView& table, const char* identifier,
                                                ui::TableViewCellStyle style) {
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>();
        cell->initWithStyle(style, identifier);
    }
    return cell;
}

// For a table 320 wide, a switch of 50 by 30 and a row 50 high, the switch lands at x 260 and y
// 10. The frame is worked out from the content view's present height, so a later change of row
// height does not recentre it.
void placeSwitch(ui::TableViewCell& cell, const std::shared_ptr<ui::Switch>& control, double tableWidth) {
    auto content = cell.contentView();
    const auto size = control->frame().size;
    control->setFrame(
        {tableWidth - size.width - 10, (content->frame().size.height - size.height) / 2, size.width, size.height});
    content->addSubview(control);
}

std::shared_ptr<ui::View> settingsFooter(double width, bool hairline, const std::string& title,
                                         const gfx::Color& color, ui::Action<ui::Control> action) {
    auto footer = ui::makeView<ui::View>({0, 0, width, 80});
    footer->setBackgroundColor(gfx::Color::clear());
    if (hairline) {
        auto line = ui::makeView<ui::View>({10, 0, width - 10, 0.5});
        line->setBackgroundColor(gfx::Color::lightGray());
        footer->addSubview(line);
    }
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // At a width of 320 the button is 240 wide and covers 20 to 60 of the 80 points, leaving equal
    // space above and below.
    button->setFrame({40, 20, width - 80, 40});
    button->setBackgroundColor(color);
    button->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    button->setTitle(title, ui::ControlState::Normal);
    button->addAction(std::move(action), ui::ControlEvents::TouchUpInside);
    footer->addSubview(button);
    return footer;
}
