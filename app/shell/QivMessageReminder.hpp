#pragma once
// The mine page's "新消息提醒" switch: whether a new message alerts the member
// with the new-message sound, the vibration and, in the background, a local
// notification. Kept in the user defaults; on until the member turns it off.
// The unread badges show either way.

struct QivMessageReminder {
    static constexpr const char* kDefaultsKey = "newMessageReminder";

    static bool isOn();
    static void setOn(bool on);
};
