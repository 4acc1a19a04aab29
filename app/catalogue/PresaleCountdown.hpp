#pragma once
// The time left before a presale opens, read from a goods' `time_tobegin`
// ("HH:MM:SS", or "D天HH:MM:SS" with a day count) and counted down one second
// per tick. A tick shows the value first and counts down after, so the label
// never reads a zero time: "00:00:02" shows 00:00:02, then 00:00:01, then ends.
// Every second of the time is shown once, whole minutes and hours included:
// a tick that borrowed a minute and showed its 59 at once would lose a second
// a minute, and a day's countdown would end 24 minutes before the sale opens.

#include <optional>
#include <string>
#include <string_view>

struct PresaleCountdown {
    // What the label reads while nothing has ticked yet, and once it is over.
    static constexpr std::string_view kStartText = "距离开售:";
    static constexpr std::string_view kOverText = "距离开售：预售结束";

    // The time left: days, hours, minutes, seconds.
    int destDay = 0;
    int destHour = 0;
    int destMut = 0;
    int destSec = 0;
    bool dayForm = false;

    // Each field is the number its digits give (0 when it has none, or when
    // the text is too short to hold it); nothing past the text is read.
    static PresaleCountdown parse(std::string_view timeToBegin);

    // One second: the text to show now, or nothing when the countdown is over.
    std::optional<std::string> tick();
    // "距离开售：01:02:03" or "距离开售：1天 01:02:03" for the fields as they stand.
    std::string text() const;
};
