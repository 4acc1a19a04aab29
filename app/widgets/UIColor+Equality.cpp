/*
 * Leaves the answer to the colour type's own comparison, without converting anything.
 */
#include "app/widgets/UIColor+Equality.hpp"

bool isEqualToColor(const gfx::Color& color, const gfx::Color& other) { return color == other; }
