#pragma once
// What kind of device and screen the app runs on, and whether it has a way
// out to the network.

// Screen classes of currentResolution().
enum class DeviceResolution : unsigned {
    PhoneStandard = 1,  // up to 480 pixels high
    PhoneRetina = 2,    // above 480, up to 960 pixels high
    PhoneTall = 3,      // above 960 pixels high
    PadStandard = 4,    // a pad whose screen has no scale (none left on current systems)
    PadRetina = 5,
};

// Reachable without a connection that must first be made; no when the flags
// cannot be read.
bool isNetworkReachable();
DeviceResolution currentResolution();
bool isRunningOniPhone5();
bool isRunningOnNewiPad();
bool isRunningOniPhone();
bool isRunningOniPad();
