#pragma once
// Shows an alert and hands the tapped button's index (cancel 0, the others
// from 1) to a block instead of a delegate:
//
//   showAlertViewWithCompleteBlock(*alert, base::bind(self, [](Screen& s, int index) { ... }));
//
// An empty block keeps the one given before, if any.

#include "platform/base/Callback.hpp"
#include "platform/ui/AlertView.hpp"

void showAlertViewWithCompleteBlock(ui::AlertView& alert, base::Callback<void(int buttonIndex)> block);
