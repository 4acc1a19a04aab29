/*
 * Reads the main screen anew on each call; the sizes are narrowed to float.
 */
#include "app/foundation/UIScreen+Additions.hpp"

#include "platform/ui/Screen.hpp"

float screenWidth() { return static_cast<float>(ui::Screen::mainScreen().bounds().width()); }
float screenHeight() { return static_cast<float>(ui::Screen::mainScreen().bounds().height()); }
bool isRetina() { return ui::Screen::mainScreen().scale() == 2; }
