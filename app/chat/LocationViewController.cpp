/*
 * Runs one map screen in two modes, chosen by the initializer that is called before the view
 * loads. In the sending mode the map reports the member's position, a reverse lookup finds its
 * address, and the answer centres the map, places the pin and enables the send button, which hands
 * point and address to the delegate and closes the screen. In the showing mode the stored point
 * goes straight to the same centring step. Both modes share the current coordinate and a single
 * annotation.
 */
#include "app/chat/LocationViewController.hpp"

#include <vector>

#include "app/foundation/UIViewController+HUD.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"

namespace {

// The platform's "best accuracy for navigation", in metres.
constexpr double kAccuracyBestForNavigation = -2;
constexpr double kDistanceFilter = 5;

// The when-in-use request came with iOS 8, so a system at 7.1 gets no explicit request.
bool asksWhileInUse() { return ui::Device::currentDevice().systemVersionNumber() >= 8.0; }

}  // namespace

// The name is ignored because the screen is built in code. The mode has to be set before
// viewDidLoad, which reads it once to decide on the button and the search.
void LocationViewController::initWithNibName(const std::string&) {
    init();
    isSendLocation_ = true;
}

void LocationViewController::initWithLocation(const media::Coordinate& location) {
    init();
    isSendLocation_ = false;
    // Just stored for now: the map does not exist until viewDidLoad, which then passes the point
    // to removeToLocation.
    currentLocationCoordinate_ = location;
}

void LocationViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle(base::localized("location.messageType"));
    // The button actions hold the screen weakly; a strong reference would form a cycle through the
    // buttons the screen owns.
    auto self = weakSelf<LocationViewController>();

    auto backButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    backButton->setFrame({0, 0, 44, 44});
    backButton->setImage(gfx::Image::named("back.png"), ui::ControlState::Normal);
    backButton->addAction(base::bind(self, &LocationViewController::back), ui::ControlEvents::TouchUpInside);
    auto backItem = std::make_shared<ui::BarButtonItem>();
    backItem->initWithCustomView(backButton);
    navigationItem()->setLeftBarButtonItem(backItem);

    mapView_ = ui::makeView<media::MapView>(view()->bounds());
    mapView_->setDelegate(weakSelf<media::MapViewDelegate>());
    mapView_->setMapType(media::MapType::Standard);
    mapView_->setZoomEnabled(true);
    view()->addSubview(mapView_);

    if (isSendLocation_) {
        // The positions this screen uses come from the map's own user location, through
        // mapView_didUpdateUserLocation; the location manager's callback below deals with
        // permission alone.
        mapView_->setShowsUserLocation(true);
        sendButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
        sendButton_->setFrame({0, 0, 60, 44});
        sendButton_->setTitle(base::localized("send"), ui::ControlState::Normal);
        sendButton_->setTitleColor(gfx::Color::fromRGB(32, 134, 158), ui::ControlState::Normal);
        sendButton_->setTitleColor(gfx::Color::white(), ui::ControlState::Highlighted);
        sendButton_->addAction(base::bind(self, &LocationViewController::sendLocation), ui::ControlEvents::TouchUpInside);
        auto sendItem = std::make_shared<ui::BarButtonItem>();
        sendItem->initWithCustomView(sendButton_);
        navigationItem()->setRightBarButtonItem(sendItem);
        // Stays off until removeToLocation has a position, so the initial coordinate cannot be
        // sent by an early tap.
        sendButton_->setEnabled(false);
        startLocation();
    } else {
        // Must come after the map is created, as removeToLocation uses mapView_ without a null
        // check.
        removeToLocation(currentLocationCoordinate_);
    }
}

void LocationViewController::startLocation() {
    if (media::LocationManager::locationServicesEnabled()) {
        locationManager_ = std::make_shared<media::LocationManager>();
        locationManager_->setDelegate(weakSelf<media::LocationManagerDelegate>());
        locationManager_->setDistanceFilter(kDistanceFilter);
        locationManager_->setDesiredAccuracy(kAccuracyBestForNavigation);
        if (asksWhileInUse()) locationManager_->requestWhenInUseAuthorization();
    }
    if (isSendLocation_ && sendButton_) sendButton_->setEnabled(false);
    // Shown whether or not location services are on; removeToLocation and the failure callback
    // take it down.
    showHudInView(*this, view(), base::localized("location.ongoning"));
}

void LocationViewController::locationManager_didChangeAuthorizationStatus(media::LocationManager& manager,
                                                                         media::LocationAuthorizationStatus status) {
    // Repeats the request while the member has not decided. Other states need no step here, since
    // the manager supplies no coordinates to this screen.
    if (status == media::LocationAuthorizationStatus::NotDetermined && asksWhileInUse()) {
        manager.requestWhenInUseAuthorization();
    }
}

void LocationViewController::mapView_didUpdateUserLocation(media::MapView&, const media::Location& location) {
    // One lookup at a time: a newer position replaces the one still being looked up.
    if (geocoder_) geocoder_->cancelGeocode();
    geocoder_ = std::make_shared<media::Geocoder>();
    // Copied by value because the lookup answers later, when the location reference may no longer
    // be valid.
    const media::Coordinate coordinate = location.coordinate;
    geocoder_->reverseGeocodeLocation(
        location, base::bind(weakSelf<LocationViewController>(),
                             [coordinate](LocationViewController& screen, const std::vector<media::Placemark>& places,
                                          const std::optional<base::Error>& error) {
                                 // A failed or empty lookup leaves the address, the point and the
                                 // button as they were. On success address and point are set
                                 // together, so they describe the same position.
                                 if (error || places.empty()) return;
                                 screen.addressString = places.front().name;
                                 screen.removeToLocation(coordinate);
                             }));
}

void LocationViewController::mapView_didFailToLocateUserWithError(media::MapView&, const media::LocationError& error) {
    hideHud(*this);
    // Other error codes just take the HUD down, without an alert.
    if (error.error.code != media::kLocationErrorUnknown) return;
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("", error.recoverySuggestion, {}, base::localized("ok"));
    alert->show();
}

// The common end of both modes. It needs the map to exist and replaces the point that sendLocation
// will report, so a later position moves the map and the pin again.
void LocationViewController::removeToLocation(const media::Coordinate& coordinate) {
    hideHud(*this);
    currentLocationCoordinate_ = coordinate;
    media::CoordinateRegion region{coordinate, {kRegionSpan, kRegionSpan}};
    mapView_->setRegion(mapView_->regionThatFits(region), true);
    if (isSendLocation_ && sendButton_) sendButton_->setEnabled(true);
    createAnnotationWithCoords(coordinate);
}

// One annotation object serves the whole life of the screen: it is taken off the map before its
// coordinate changes and then added again, so a second position moves the pin instead of adding
// another.
void LocationViewController::createAnnotationWithCoords(const media::Coordinate& coordinate) {
    if (annotation_) {
        mapView_->removeAnnotation(annotation_);
    } else {
        annotation_ = std::make_shared<media::PointAnnotation>();
    }
    annotation_->coordinate = coordinate;
    mapView_->addAnnotation(annotation_);
}

void LocationViewController::sendLocation() {
    // The delegate is held weakly; if it is gone nothing is sent, but the screen still closes.
    if (auto receiver = delegate.lock()) {
        receiver->sendLocationLatitude(currentLocationCoordinate_.latitude, currentLocationCoordinate_.longitude,
                                       addressString);
    }
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void LocationViewController::back() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
