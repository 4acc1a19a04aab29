#pragma once
// A moment in time: seconds since 1970-01-01 00:00 UTC as a double. "Now" is
// injectable, so tests run on a fixed, movable clock.

#include <compare>
#include <cstdint>
#include <functional>

namespace base {

class Date {
public:
    constexpr Date() = default;
    constexpr explicit Date(double secondsSince1970) : seconds_(secondsSince1970) {}

    static Date now();
    static Date fromMilliseconds(std::int64_t millisecondsSince1970);
    // The platform's far-off sentinels (years 4001 and 1).
    static constexpr Date distantFuture() { return Date(64092211200.0); }
    static constexpr Date distantPast() { return Date(-62135769600.0); }

    constexpr double timeIntervalSince1970() const { return seconds_; }
    std::int64_t milliseconds() const;
    constexpr double timeIntervalSince(Date other) const { return seconds_ - other.seconds_; }
    constexpr Date adding(double seconds) const { return Date(seconds_ + seconds); }

    constexpr auto operator<=>(const Date&) const = default;

    // Replaces the wall clock for now(); null restores it.
    static void setNowProvider(std::function<double()> secondsSince1970);

private:
    double seconds_ = 0;
};

}  // namespace base
