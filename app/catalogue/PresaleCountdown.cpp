#include "app/catalogue/PresaleCountdown.hpp"

#include <cstdio>

namespace {

constexpr std::string_view kPresaleDayMark = "天";

// The leading digits of `text` from `at` for at most `width` characters, as a
// number; 0 when there are none or `at` is past the end.
int presaleField(std::string_view text, std::size_t at, std::size_t width) {
    if (at >= text.size()) return 0;
    auto field = text.substr(at, width);
    int value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') break;
        if (value > 100000) break;  // no day count or clock field is this long
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

PresaleCountdown PresaleCountdown::parse(std::string_view timeToBegin) {
    PresaleCountdown countdown;
    auto mark = timeToBegin.find(kPresaleDayMark);
    std::string_view clock = timeToBegin;
    if (mark != std::string_view::npos) {
        countdown.dayForm = true;
        countdown.destDay = presaleField(timeToBegin, 0, mark);
        clock = timeToBegin.substr(mark + kPresaleDayMark.size());
    }
    countdown.destHour = presaleField(clock, 0, 2);
    countdown.destMut = presaleField(clock, 3, 2);
    countdown.destSec = presaleField(clock, 6, 2);
    return countdown;
}

std::optional<std::string> PresaleCountdown::tick() {
    if (destDay == 0 && destHour == 0 && destMut == 0 && destSec == 0) return std::nullopt;
    auto shown = text();
    // One second less, borrowing from the larger fields as a clock does.
    if (destSec > 0) {
        --destSec;
    } else {
        destSec = 59;
        if (destMut > 0) {
            --destMut;
        } else {
            destMut = 59;
            if (destHour > 0) {
                --destHour;
            } else {
                destHour = 23;
                --destDay;
            }
        }
    }
    return shown;
}

std::string PresaleCountdown::text() const {
    char buffer[96];
    if (dayForm) {
        std::snprintf(buffer, sizeof buffer, "距离开售：%d天 %02d:%02d:%02d", destDay, destHour, destMut,
                      destSec);
    } else {
        std::snprintf(buffer, sizeof buffer, "距离开售：%02d:%02d:%02d", destHour, destMut, destSec);
    }
    return buffer;
}
