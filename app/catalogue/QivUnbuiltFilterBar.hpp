#pragma once
// The controls of a filter bar and its menu that some goods lists declare but
// never build: they stay empty, and whatever would act on them acts on
// nothing.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

struct QivUnbuiltFilterBar {
    std::shared_ptr<ui::Button> kindBtn_;
    std::shared_ptr<ui::Button> newestBtn_;
    std::shared_ptr<ui::Button> hotestBtn_;
    std::shared_ptr<ui::Button> goodCommBtn_;
    std::shared_ptr<ui::Button> talkBtn_;
    std::shared_ptr<ui::Label> lineBtn_;
    std::shared_ptr<ui::View> menuView_;
    std::vector<std::string> _menuArray;
};
