#pragma once
// Where the phone is: the services switch, the member's permission, the
// position and reverse geocoding. There is no GPS here: the position is
// scripted, and addresses come from a small table of places. Delegates and
// completions run on the main loop. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/base/Error.hpp"

namespace media {

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const Coordinate&) const = default;
};

struct Location {
    Coordinate coordinate;
    double horizontalAccuracy = 10;  // metres
    double timestamp = 0;            // on the main loop's clock
};

// Numbered as the platform numbers them.
enum class LocationAuthorizationStatus {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

// Codes of location errors.
inline constexpr long kLocationErrorUnknown = 0;  // no position yet
inline constexpr long kLocationErrorDenied = 1;
inline constexpr long kLocationErrorNetwork = 2;
inline constexpr long kGeocodeErrorFoundNoResult = 8;

struct LocationError {
    base::Error error;
    std::string recoverySuggestion;  // what the member can do about it
};

struct Placemark {
    std::string name;
    std::string locality;
    std::string country;
    Coordinate coordinate;
};

// The scripted world the location services see.
class LocationServices {
public:
    static LocationServices& shared();

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    LocationAuthorizationStatus authorizationStatus() const { return status_; }
    void setAuthorizationStatus(LocationAuthorizationStatus status) { status_ = status; }
    // What the member answers when asked (when-in-use or refuse).
    void setAuthorizationAnswer(bool granted) { answer_ = granted; }
    bool answer() const { return answer_; }
    bool isAuthorized() const;

    // The phone's position; none means it cannot be found. Setting it tells
    // everyone locating (managers, maps) on the main loop.
    const std::optional<Coordinate>& position() const { return position_; }
    void setPosition(std::optional<Coordinate> position);
    // Reverse geocoding needs the network; tests take it away.
    bool isGeocodingAvailable() const { return geocoding_; }
    void setGeocodingAvailable(bool available) { geocoding_ = available; }

    // The error a locator reports now: services off or not allowed (1), or
    // no position found (0).
    LocationError currentError() const;

    // Locators register to hear of moves and answers; dropped once the owner is gone.
    void addObserver(std::weak_ptr<void> owner, base::Callback<void()> moved);

    void reset();

private:
    LocationServices() = default;

    bool enabled_ = true;
    LocationAuthorizationStatus status_ = LocationAuthorizationStatus::NotDetermined;
    bool answer_ = true;
    std::optional<Coordinate> position_;
    bool geocoding_ = true;
    std::vector<base::Callback<void()>> observers_;
};

class LocationManager;

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void locationManager_didChangeAuthorizationStatus(LocationManager& manager,
                                                              LocationAuthorizationStatus status) {
        (void)manager, (void)status;
    }
    virtual void locationManager_didUpdateLocations(LocationManager& manager, const std::vector<Location>& locations) {
        (void)manager, (void)locations;
    }
    virtual void locationManager_didFailWithError(LocationManager& manager, const LocationError& error) {
        (void)manager, (void)error;
    }
};

class LocationManager : public std::enable_shared_from_this<LocationManager> {
public:
    static bool locationServicesEnabled();
    static LocationAuthorizationStatus authorizationStatus();

    LocationManager();
    ~LocationManager();

    std::shared_ptr<LocationManagerDelegate> delegate() const { return delegate_.lock(); }
    // The delegate hears the current status on the main loop, as on the platform.
    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate);
    double distanceFilter() const { return distanceFilter_; }
    void setDistanceFilter(double metres) { distanceFilter_ = metres; }
    double desiredAccuracy() const { return desiredAccuracy_; }
    void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }

    // Asks the member when not yet determined; the delegate hears the answer.
    void requestWhenInUseAuthorization();
    void requestAlwaysAuthorization();

    void startUpdatingLocation();
    void stopUpdatingLocation();
    const std::optional<Location>& location() const { return location_; }

private:
    void request(LocationAuthorizationStatus granted);
    void report();

    std::weak_ptr<LocationManagerDelegate> delegate_;
    double distanceFilter_ = -1;  // every move
    double desiredAccuracy_ = 0;
    bool updating_ = false;
    bool observing_ = false;
    std::optional<Location> location_;
    std::optional<long> lastFailure_;  // told once until a position comes
};

// Metres between two places on the globe.
double distanceBetween(const Coordinate& a, const Coordinate& b);

class Geocoder : public std::enable_shared_from_this<Geocoder> {
public:
    using Completion = base::Callback<void(const std::vector<Placemark>& placemarks, const std::optional<base::Error>& error)>;

    // The nearest known place within 3 km, on the main loop; an error without
    // the network or without a place nearby.
    void reverseGeocodeLocation(const Location& location, Completion completion);
    void cancelGeocode();
    bool isGeocoding() const { return pending_ > 0; }

private:
    int pending_ = 0;
    unsigned generation_ = 0;
};

}  // namespace media
