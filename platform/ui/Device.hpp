#pragma once
// The device: system version (8.4 unless a test sets another), model, idiom
// and the proximity sensor.

#include <string>
#include <string_view>

namespace ui {

enum class UserInterfaceIdiom { Phone, Pad };

class Device {
public:
    static Device& currentDevice();

    // Posted when the proximity state changes while monitoring is on.
    static constexpr const char* kProximityStateDidChangeNotification = "UIDeviceProximityStateDidChangeNotification";

    const std::string& systemName() const { return systemName_; }
    const std::string& systemVersion() const { return systemVersion_; }
    void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }
    // The version read as one number, the way screens read it ("8.4" is 8.4,
    // "10.3.1" is 10.3); text that starts with no number reads as 0.
    double systemVersionNumber() const;
    // Compares component by component as numbers: "8.10" is above "8.4".
    // Negative, zero or positive, like a comparison of the two.
    int compareSystemVersion(std::string_view other) const;
    static int compareVersions(std::string_view a, std::string_view b);

    const std::string& model() const { return model_; }
    void setModel(std::string model) { model_ = std::move(model); }
    const std::string& name() const { return name_; }
    UserInterfaceIdiom userInterfaceIdiom() const { return idiom_; }
    void setUserInterfaceIdiom(UserInterfaceIdiom idiom) { idiom_ = idiom; }

    bool isProximityMonitoringEnabled() const { return proximityMonitoring_; }
    // Turning monitoring off also clears the state: the sensor stops. A
    // device without the sensor leaves monitoring off, as the platform does.
    void setProximityMonitoringEnabled(bool enabled);
    // Whether the device has a proximity sensor (a phone has; tests script
    // one without).
    bool hasProximitySensor() const { return proximitySensor_; }
    void setHasProximitySensor(bool has);
    // True while something is near the sensor (the phone at the ear).
    bool proximityState() const { return proximityState_; }
    // What the sensor reports; ignored while monitoring is off.
    void sensorReportsProximity(bool near);

    // Back to the defaults; tests call it between cases.
    void reset();

private:
    Device() = default;

    std::string systemName_ = "iPhone OS";
    std::string systemVersion_ = "8.4";
    std::string model_ = "iPhone";
    std::string name_ = "iPhone";
    UserInterfaceIdiom idiom_ = UserInterfaceIdiom::Phone;
    bool proximitySensor_ = true;
    bool proximityMonitoring_ = false;
    bool proximityState_ = false;
};

}  // namespace ui
