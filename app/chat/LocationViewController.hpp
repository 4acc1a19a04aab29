#pragma once
// The map of location messages. Sending: locates the member, looks up the
// address of the position, marks it and, on "发送", hands latitude, longitude
// and address to its delegate (the chat screen). Showing: centres the map on
// a message's point and marks it.

#include <memory>
#include <optional>
#include <string>

#include "platform/media/Location.hpp"
#include "platform/media/MapView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ViewController.hpp"

class LocationViewDelegate {
public:
    virtual ~LocationViewDelegate() = default;
    virtual void sendLocationLatitude(double latitude, double longitude, const std::string& address) = 0;
};

class LocationViewController : public ui::ViewController,
                               public media::MapViewDelegate,
                               public media::LocationManagerDelegate {
public:
    static constexpr double kRegionSpan = 0.01;

    // The sending mode.
    void initWithNibName(const std::string& nibName = {}) override;
    // The showing mode, on that point.
    void initWithLocation(const media::Coordinate& location);

    void viewDidLoad() override;

    std::string addressString;
    std::weak_ptr<LocationViewDelegate> delegate;

    void startLocation();
    void removeToLocation(const media::Coordinate& coordinate);
    void createAnnotationWithCoords(const media::Coordinate& coordinate);
    void sendLocation();

    // MapViewDelegate
    void mapView_didUpdateUserLocation(media::MapView& map, const media::Location& location) override;
    void mapView_didFailToLocateUserWithError(media::MapView& map, const media::LocationError& error) override;
    // LocationManagerDelegate
    void locationManager_didChangeAuthorizationStatus(media::LocationManager& manager,
                                                      media::LocationAuthorizationStatus status) override;

    const std::shared_ptr<media::MapView>& mapView() const { return mapView_; }
    const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }
    const std::shared_ptr<media::LocationManager>& locationManager() const { return locationManager_; }
    const std::shared_ptr<media::PointAnnotation>& annotation() const { return annotation_; }
    media::Coordinate currentLocationCoordinate() const { return currentLocationCoordinate_; }
    bool isSendLocation() const { return isSendLocation_; }

private:
    void back();

    std::shared_ptr<media::MapView> mapView_;
    std::shared_ptr<media::PointAnnotation> annotation_;
    std::shared_ptr<media::LocationManager> locationManager_;
    std::shared_ptr<media::Geocoder> geocoder_;
    std::shared_ptr<ui::Button> sendButton_;
    media::Coordinate currentLocationCoordinate_;
    bool isSendLocation_ = true;
};
