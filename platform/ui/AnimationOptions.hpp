#pragma once
// Options of block animations. Kept as plain bits because screens build them
// from numbers (the keyboard's curve shifted left by 16).

#include <cstdint>

namespace ui {

using AnimationOptions = std::uint32_t;

namespace AnimationOption {
constexpr AnimationOptions LayoutSubviews = 1u << 0;
constexpr AnimationOptions AllowUserInteraction = 1u << 1;
constexpr AnimationOptions BeginFromCurrentState = 1u << 2;
constexpr AnimationOptions Repeat = 1u << 3;
constexpr AnimationOptions Autoreverse = 1u << 4;
constexpr AnimationOptions CurveEaseInOut = 0u << 16;
constexpr AnimationOptions CurveEaseIn = 1u << 16;
constexpr AnimationOptions CurveEaseOut = 2u << 16;
constexpr AnimationOptions CurveLinear = 3u << 16;
}  // namespace AnimationOption

enum class AnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

}  // namespace ui
