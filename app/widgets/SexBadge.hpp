#pragma once
// The badge beside a member's name. A member who has not chosen a sex gets no
// badge at all rather than a guessed 男.

#include <memory>
#include <optional>
#include <string_view>

#include "platform/gfx/Image.hpp"

// 0 is a man; any other chosen value a woman.
std::shared_ptr<gfx::Image> sexBadge(const std::optional<int>& sex, std::string_view woman = "women.png",
                                     std::string_view man = "men.png");
