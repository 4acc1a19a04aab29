#pragma once
// The white search field with a magnifier at its left, always shown.

#include "platform/ui/TextField.hpp"

class CusSearchView : public ui::TextField {
public:
    void initWithFrame(const gfx::Rect& frame) override;
};
