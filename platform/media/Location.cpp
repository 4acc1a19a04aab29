/*
 * Turns a scripted services switch, permission and position into delegate calls and place names.
 * LocationServices holds that state for the whole process. Its setPosition posts to the observers,
 * and a LocationManager that is updating then reads the state again in report, which chooses
 * between a fix, an error and silence. Permission answers, delegate news and geocoder results are
 * posted to the main run loop rather than given inside the call. The posted work holds weak
 * references, so a manager or geocoder must be owned by a shared_ptr to get its results.
 */
#include "platform/media/Location.hpp"

#include <array>
#include <cmath>
#include <numbers>

#include "platform/base/RunLoop.hpp"
#include "platform/media/detail/Shared.hpp"

namespace media {
namespace {

// Places the geocoder knows: the cities and art quarters the marketplace's
// members meet in.
const std::array<Placemark, 12> kPlaces = {{
    {"天安门广场", "北京市", "中国", {39.9087, 116.3975}},
    {"故宫博物院", "北京市", "中国", {39.9163, 116.3972}},
    {"中国美术馆", "北京市", "中国", {39.9260, 116.4100}},
    {"798艺术区", "北京市", "中国", {39.9840, 116.4950}},
    {"外滩", "上海市", "中国", {31.2400, 121.4900}},
    {"上海博物馆", "上海市", "中国", {31.2286, 121.4753}},
    {"西湖", "杭州市", "中国", {30.2480, 120.1550}},
    {"广州塔", "广州市", "中国", {23.1066, 113.3245}},
    {"深圳市民中心", "深圳市", "中国", {22.5431, 114.0579}},
    {"宽窄巷子", "成都市", "中国", {30.6697, 104.0530}},
    {"西安钟楼", "西安市", "中国", {34.2610, 108.9423}},
    {"夫子庙", "南京市", "中国", {32.0200, 118.7880}},
}};
// The geocoder's search radius; a place exactly this far away still counts.
constexpr double kNearbyMetres = 3000;

}  // namespace

// Haversine distance on a sphere. Two points one degree of latitude apart on the same meridian
// give 6371000 * pi / 180, about 111195 m.
double distanceBetween(const Coordinate& a, const Coordinate& b) {
    constexpr double kEarthRadius = 6371000;
    auto rad = [](double degrees) { return degrees * std::numbers::pi / 180; };
    double dLat = rad(b.latitude - a.latitude), dLon = rad(b.longitude - a.longitude);
    double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
               std::cos(rad(a.latitude)) * std::cos(rad(b.latitude)) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can lift the root just above 1, where asin would return NaN.
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

// --- The scripted world ---

LocationServices& LocationServices::shared() {
    static LocationServices services;
    return detail::withTestReset(services, "media::LocationServices");
}

bool LocationServices::isAuthorized() const {
    return status_ == LocationAuthorizationStatus::AuthorizedAlways ||
           status_ == LocationAuthorizationStatus::AuthorizedWhenInUse;
}

// Posts to the observers even when the position is unchanged; request relies on that to wake them
// after an answer.
void LocationServices::setPosition(std::optional<Coordinate> position) {
    position_ = position;
    // Observers whose owner is gone drop out; the rest hear of it on the next pass.
    std::erase_if(observers_, [](const auto& observer) { return observer.expired(); });
    for (const auto& observer : observers_) base::RunLoop::main().post([observer] { observer(); });
}

// For callers that already know locating failed: with services on and permission given it returns
// the unknown code without looking at position_. An undetermined permission yields the denied
// code, so callers sort that case out first.
LocationError LocationServices::currentError() const {
    if (!enabled_ || !isAuthorized()) {
        return {{"无法获取位置", kLocationErrorDenied}, "请在\"设置\"-\"隐私\"-\"定位服务\"中打开定位服务"};
    }
    return {{"暂时无法确定位置", kLocationErrorUnknown}, "请稍后再试，或到开阔处重新定位"};
}

// The owner is tied to the stored callback, which is how setPosition can tell when to drop it.
void LocationServices::addObserver(std::weak_ptr<void> owner, base::Callback<void()> moved) {
    observers_.emplace_back(std::weak_ptr<const void>(owner), [moved] { moved(); });
}

void LocationServices::reset() {
    enabled_ = true;
    status_ = LocationAuthorizationStatus::NotDetermined;
    answer_ = true;
    position_.reset();
    geocoding_ = true;
    observers_.clear();
}

// --- The manager ---

bool LocationManager::locationServicesEnabled() { return LocationServices::shared().isEnabled(); }

LocationAuthorizationStatus LocationManager::authorizationStatus() {
    return LocationServices::shared().authorizationStatus();
}

LocationManager::LocationManager() = default;

// The manager's own posts are tagged with this, the key for cancelling those still queued.
LocationManager::~LocationManager() { base::RunLoop::main().cancelAll(this); }

void LocationManager::setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) {
    delegate_ = std::move(delegate);
    base::RunLoop::main().post(
        [weak = weak_from_this()] {
            auto self = weak.lock();
            if (auto d = self ? self->delegate() : nullptr) {
                // The status is read when the post runs, so an answer that arrived in between is
                // the one told.
                d->locationManager_didChangeAuthorizationStatus(*self, authorizationStatus());
            }
        },
        this);
}

void LocationManager::requestWhenInUseAuthorization() { request(LocationAuthorizationStatus::AuthorizedWhenInUse); }

void LocationManager::requestAlwaysAuthorization() { request(LocationAuthorizationStatus::AuthorizedAlways); }

// Asks only while the status is undetermined; once there is an answer, further requests end here
// without a delegate call.
void LocationManager::request(LocationAuthorizationStatus granted) {
    auto& services = LocationServices::shared();
    if (services.authorizationStatus() != LocationAuthorizationStatus::NotDetermined) return;
    base::RunLoop::main().post(
        [weak = weak_from_this(), granted] {
            auto& services = LocationServices::shared();
            // Two requests can both be queued before either runs. The first settles the status and
            // the second must not overwrite it.
            if (services.authorizationStatus() != LocationAuthorizationStatus::NotDetermined) return;
            services.setAuthorizationStatus(services.answer() ? granted : LocationAuthorizationStatus::Denied);
            // Storing the status notifies nobody, so the same position is set again for its posts.
            services.setPosition(services.position());  // locators waiting for the answer go on
            auto self = weak.lock();
            if (auto d = self ? self->delegate() : nullptr) {
                d->locationManager_didChangeAuthorizationStatus(*self, services.authorizationStatus());
            }
        },
        this);
}

// Registers as an observer once, however often updating is stopped and started. The extra post
// gives a first report without waiting for a move.
void LocationManager::startUpdatingLocation() {
    updating_ = true;
    if (!observing_) {
        observing_ = true;
        LocationServices::shared().addObserver(weak_from_this(), [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->report();
        });
    }
    base::RunLoop::main().post(
        [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->report();
        },
        this);
}

// The observer stays registered; report returns early while updating_ is false.
void LocationManager::stopUpdatingLocation() { updating_ = false; }

void LocationManager::report() {
    if (!updating_) return;
    auto& services = LocationServices::shared();
    auto d = delegate();
    if (!services.isEnabled() || !services.isAuthorized() || !services.position()) {
        if (services.authorizationStatus() == LocationAuthorizationStatus::NotDetermined && services.isEnabled()) {
            return;  // waits for the member's answer
        }
        auto error = services.currentError();
        // A repeated error is told once. A different code is told again, for example 1 while
        // permission is denied and then 0 when it is granted but no position is known.
        if (lastFailure_ == error.error.code) return;
        lastFailure_ = error.error.code;
        if (d) d->locationManager_didFailWithError(*this, error);
        return;
    }
    lastFailure_.reset();
    Location next{*services.position(), 10, base::RunLoop::main().now()};
    // Measured from the last location told, not the last position seen, so small moves add up:
    // with a filter of 100 m, two 60 m steps in one direction are silent at 60 and reported at
    // 120. The first fix passes regardless, and a filter of 0 or less lets every one through.
    if (location_ && distanceFilter_ > 0 &&
        distanceBetween(location_->coordinate, next.coordinate) < distanceFilter_) {
        return;
    }
    location_ = next;
    if (d) d->locationManager_didUpdateLocations(*this, {next});
}

// --- Reverse geocoding ---

void Geocoder::reverseGeocodeLocation(const Location& location, Completion completion) {
    ++pending_;
    // The generation is captured now and compared when the post runs, so a cancelled request
    // returns without calling its completion or touching pending_.
    base::RunLoop::main().post([weak = weak_from_this(), generation = generation_, location, completion] {
        auto self = weak.lock();
        if (!self || generation != self->generation_) return;  // cancelled
        --self->pending_;
        if (!LocationServices::shared().isGeocodingAvailable()) {
            completion({}, base::Error{"网络不可用", kLocationErrorNetwork});
            return;
        }
        const Placemark* nearest = nullptr;
        // Starting at the radius makes one comparison do both jobs: too far is rejected, nearer
        // replaces the best. At 39.9163, 116.3972 the first table entry is about 845 m away and
        // the second 0 m, so the second wins.
        double best = kNearbyMetres;
        for (const auto& place : kPlaces) {
            double d = distanceBetween(place.coordinate, location.coordinate);
            if (d <= best) {
                best = d;
                nearest = &place;
            }
        }
        if (!nearest) {
            completion({}, base::Error{"找不到该位置的地址", kGeocodeErrorFoundNoResult});
            return;
        }
        completion({*nearest}, std::nullopt);
    });
}

// Queued posts can't be told apart from new ones by count alone; raising the generation retires
// them all, and pending_ restarts at zero for requests made afterwards.
void Geocoder::cancelGeocode() {
    ++generation_;
    pending_ = 0;
}

}  // namespace media
