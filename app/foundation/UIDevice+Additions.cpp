/*
 * Answers questions about the network, the screen and the kind of device from what the platform
 * reports. currentResolution() sorts out pads by idiom first and then classes phones by height in
 * pixels; the two model questions merely compare its answer.
 */
#include "app/foundation/UIDevice+Additions.hpp"

#include "platform/net/Reachability.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Screen.hpp"

bool isNetworkReachable() {
    auto flags = net::Reachability::flagsForZeroAddress();
    return flags && flags->reachable && !flags->connectionRequired;
}

DeviceResolution currentResolution() {
    const auto& screen = ui::Screen::mainScreen();
    // Every screen here answers its scale, so the classes of scale-less
    // screens (the first phones and pads) do not arise.
    if (isRunningOniPad()) return DeviceResolution::PadRetina;
    // Points times scale: 480 points at scale 2 are 960 pixels and still PhoneRetina, while 568
    // points make 1136 and PhoneTall.
    double pixels = screen.bounds().height() * screen.scale();
    if (pixels <= 480) return DeviceResolution::PhoneStandard;
    if (pixels > 960) return DeviceResolution::PhoneTall;
    return DeviceResolution::PhoneRetina;
}

bool isRunningOniPhone5() { return currentResolution() == DeviceResolution::PhoneTall; }
bool isRunningOnNewiPad() { return currentResolution() == DeviceResolution::PadRetina; }

bool isRunningOniPhone() {
    return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone;
}

bool isRunningOniPad() { return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad; }
