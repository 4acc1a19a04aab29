#pragma once
// While the keyboard is up, a tap anywhere on the screen closes it. Call once
// when the screen is set up (createViews, viewDidLoad); the observers stop with
// the screen.

#include "platform/ui/ViewController.hpp"

void setupForDismissKeyboard(ui::ViewController& controller);
// Ends editing in the screen's view, which closes the keyboard.
void tapAnywhereToDismissKeyboard(ui::ViewController& controller);
