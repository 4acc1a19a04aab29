/*
 * Picks one of the caller's two picture names and loads that picture.
 */
#include "app/widgets/SexBadge.hpp"

std::shared_ptr<gfx::Image> sexBadge(const std::optional<int>& sex, std::string_view woman,
                                     std::string_view man) {
    if (!sex) return nullptr;
    return gfx::Image::named(*sex == 0 ? man : woman);
}
