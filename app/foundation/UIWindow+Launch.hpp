#pragma once
// A white key window over the whole screen, with the light status bar showing.
// The caller keeps it.

#include <memory>

#include "platform/ui/Window.hpp"

std::shared_ptr<ui::Window> appWindow();
