#pragma once
// Shortcuts for the HUDs a screen shows most: an error or a success, a picture
// and a line of text that go by themselves after 0.7 s, and a message under a
// spinner that stays until hidden. Without a view they go over the key window.

#include <memory>
#include <string>

#include "platform/ui/ProgressHUD.hpp"
#include "platform/ui/View.hpp"

struct HUDShortcuts {
    static constexpr double kShownSeconds = 0.7;

    // `text` over the picture `icon` of the HUD's own pictures.
    static std::shared_ptr<ui::ProgressHUD> show(const std::string& text, const std::string& icon,
                                                 std::shared_ptr<ui::View> view = nullptr);
    static std::shared_ptr<ui::ProgressHUD> showError(const std::string& error, std::shared_ptr<ui::View> view = nullptr);
    static std::shared_ptr<ui::ProgressHUD> showSuccess(const std::string& success,
                                                        std::shared_ptr<ui::View> view = nullptr);
    // A spinner with `message`, the background dimmed; the caller hides it.
    static std::shared_ptr<ui::ProgressHUD> showMessag(const std::string& message,
                                                       std::shared_ptr<ui::View> view = nullptr);
};
