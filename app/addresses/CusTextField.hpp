#pragma once
// A text field whose text keeps 4 points from either edge, centred vertically.

#include "platform/ui/TextField.hpp"

class CusTextField : public ui::TextField {
public:
    void initWithFrame(const gfx::Rect& frame) override;
};
