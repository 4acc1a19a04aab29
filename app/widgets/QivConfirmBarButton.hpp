#pragma once
// The "确定" on the right of the editing screens' navigation bars: a
// clear 42 x 44 button, so screens can enable it or tap it like any button.

#include <memory>
#include <string>

#include "platform/ui/Action.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Button.hpp"

struct QivConfirmBarButton {
    std::shared_ptr<ui::BarButtonItem> item;
    std::shared_ptr<ui::Button> button;

    static QivConfirmBarButton make(ui::Action<ui::Control> action, const std::string& title = "确定");
};
