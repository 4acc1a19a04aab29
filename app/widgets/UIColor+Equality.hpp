#pragma once
// Colour equality as the tab pager asks it: a grey and the RGB colour with its
// level in every channel are one colour. Colours are held in device RGB here,
// so a grey already has the channels it would be brought to.

#include "platform/gfx/Color.hpp"

bool isEqualToColor(const gfx::Color& color, const gfx::Color& other);
