/*
 * Sets the handler before showing the alert, and passes the block the index alone.
 */
#include "app/foundation/UIAlertView+Block.hpp"

#include <utility>

void showAlertViewWithCompleteBlock(ui::AlertView& alert, base::Callback<void(int buttonIndex)> block) {
    if (block) {
        alert.setHandler([block = std::move(block)](int index, ui::AlertView&) { block(index); });
    }
    alert.show();
}
