#include "platform/ui/Device.hpp"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/base/NotificationCenter.hpp"
#include "platform/base/TestResets.hpp"

namespace ui {

namespace {

// The numeric components of "8.4.1"; a component that is not a number ends the list.
std::vector<long> components(std::string_view version) {
    std::vector<long> parts;
    std::size_t i = 0;
    while (i < version.size() && std::isdigit(static_cast<unsigned char>(version[i]))) {
        long value = 0;
        while (i < version.size() && std::isdigit(static_cast<unsigned char>(version[i]))) {
            value = value * 10 + (version[i] - '0');
            ++i;
        }
        parts.push_back(value);
        if (i < version.size() && version[i] == '.') ++i;
        else break;
    }
    return parts;
}

}  // namespace

Device& Device::currentDevice() {
    static Device device;
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset("ui::Device", [] { device.reset(); }), true);
    return device;
}

double Device::systemVersionNumber() const {
    // Like floatValue: the leading number, so "10.3.1" reads as 10.3.
    std::string text(systemVersion_);
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? 0.0 : value;
}

int Device::compareVersions(std::string_view a, std::string_view b) {
    auto x = components(a);
    auto y = components(b);
    std::size_t n = std::max(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        long l = i < x.size() ? x[i] : 0;
        long r = i < y.size() ? y[i] : 0;
        if (l != r) return l < r ? -1 : 1;
    }
    return 0;
}

int Device::compareSystemVersion(std::string_view other) const { return compareVersions(systemVersion_, other); }

void Device::setProximityMonitoringEnabled(bool enabled) {
    proximityMonitoring_ = enabled && proximitySensor_;
    if (!enabled && proximityState_) {
        proximityState_ = false;
        base::NotificationCenter::defaultCenter().post(kProximityStateDidChangeNotification);
    }
}

void Device::setHasProximitySensor(bool has) {
    proximitySensor_ = has;
    if (!has) setProximityMonitoringEnabled(false);
}

void Device::sensorReportsProximity(bool near) {
    if (!proximityMonitoring_ || near == proximityState_) return;
    proximityState_ = near;
    base::NotificationCenter::defaultCenter().post(kProximityStateDidChangeNotification);
}

void Device::reset() { *this = Device(); }

}  // namespace ui
