#pragma once
// The grey stretching drop the chat lists pull with: over the top of a
// table, missing when the pull goes back unbroken.

#include <memory>

#include "platform/ui/RefreshDropView.hpp"

std::shared_ptr<ui::RefreshDropView> makeChatRefreshDrop(double width, std::weak_ptr<ui::RefreshDropViewDelegate> delegate);
