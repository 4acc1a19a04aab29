#include "platform/ui/Touch.hpp"

#include "platform/ui/View.hpp"

namespace ui {

gfx::Point Touch::locationInView(const View* target) const {
    return target ? target->convertPoint_fromView(locationInWindow, nullptr) : locationInWindow;
}

}  // namespace ui
