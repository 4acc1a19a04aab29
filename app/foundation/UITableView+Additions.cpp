/*
 * Reloads a table and, if asked, plays a reveal transition on its layer. The rows are replaced in
 * both cases, and the transition changes only how the new content appears, not the data.
 */
#include "app/foundation/UITableView+Additions.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/MediaTimingFunction.hpp"
#include "platform/ui/Transition.hpp"

void reloadData(ui::TableView& tableView, bool animated) {
    tableView.reloadData();
    if (!animated) return;
    auto transition = ui::Transition::animation();
    transition->setType("reveal");
    transition->setSubtype(ui::kTransitionFromBottom);
    transition->setTimingFunction(
        ui::MediaTimingFunction::functionWithName(ui::kMediaTimingFunctionEaseInEaseOut));
    transition->setFillMode(ui::kFillModeBoth);
    transition->setDuration(0.3);
    tableView.layer()->addAnimation(transition, kTableReloadAnimationKey);
}
