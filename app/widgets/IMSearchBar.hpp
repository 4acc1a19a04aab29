#pragma once
// The search bar of the chat and contact lists: no grey backdrop of its own
// (each screen gives the bar its colour) and a white, borderless field with
// rounded corners, 8 points inside the bar.

#include <string>

#include "platform/ui/SearchBar.hpp"

class IMSearchBar : public ui::SearchBar {
public:
    void initWithFrame(const gfx::Rect& frame) override;
    // The title of the first button among the bar's own views.
    void setCancelButtonTitle(const std::string& title);
};
