#pragma once
// The HUD every view controller has: one spinner slot it keeps and hides later,
// and a two-second hint over the window.

#include <memory>
#include <string>

#include "platform/ui/ProgressHUD.hpp"
#include "platform/ui/ViewController.hpp"

std::shared_ptr<ui::ProgressHUD> HUD(const ui::ViewController& controller);
void setHUD(const ui::ViewController& controller, std::shared_ptr<ui::ProgressHUD> hud);
void showHudInView(const ui::ViewController& controller, const std::shared_ptr<ui::View>& view,
                   const std::string& hint);
void showHint(const ui::ViewController& controller, const std::string& hint);
// The same hint, moved down by `yOffset` points (up when negative).
void showHint(const ui::ViewController& controller, const std::string& hint, double yOffset);
void hideHud(const ui::ViewController& controller);
