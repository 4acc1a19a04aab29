#pragma once
// The header of an order or a request on the order lists of both sides: a
// white band with the state on the left, in the accent colour, and the
// order number on the right.

#include <memory>
#include <string>

#include "platform/ui/View.hpp"

namespace order_header {

inline constexpr double kHeight = 40;

std::shared_ptr<ui::View> make(double width, const std::string& state, const std::string& number);

}  // namespace order_header
