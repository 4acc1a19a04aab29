#include "platform/media/Location.hpp"

#include <gtest/gtest.h>

#include "platform/media/MapView.hpp"
#include "platform/ui/Render.hpp"
#include "tests/platform/media/MediaTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using kovi::testing::matchesSnapshot;

using kovi::testing::MediaTest;
using media::Coordinate;
using media::LocationAuthorizationStatus;

constexpr Coordinate kForbiddenCity{39.9165, 116.3970};

struct ManagerWatcher : media::LocationManagerDelegate {
    std::vector<LocationAuthorizationStatus> statuses;
    std::vector<Coordinate> positions;
    std::vector<long> failures;
    void locationManager_didChangeAuthorizationStatus(media::LocationManager&, LocationAuthorizationStatus s) override {
        statuses.push_back(s);
    }
    void locationManager_didUpdateLocations(media::LocationManager&, const std::vector<media::Location>& l) override {
        positions.push_back(l.back().coordinate);
    }
    void locationManager_didFailWithError(media::LocationManager&, const media::LocationError& e) override {
        failures.push_back(e.error.code);
    }
};

struct MapWatcher : media::MapViewDelegate {
    std::vector<Coordinate> positions;
    std::vector<media::LocationError> failures;
    void mapView_didUpdateUserLocation(media::MapView&, const media::Location& l) override {
        positions.push_back(l.coordinate);
    }
    void mapView_didFailToLocateUserWithError(media::MapView&, const media::LocationError& e) override {
        failures.push_back(e);
    }
};

class LocationTest : public MediaTest {
protected:
    media::LocationServices& world = media::LocationServices::shared();
};

TEST_F(LocationTest, AsksWhileInUseAndFollowsThePositionBeyondTheDistanceFilter) {
    world.setPosition(kForbiddenCity);
    auto manager = std::make_shared<media::LocationManager>();
    auto watcher = std::make_shared<ManagerWatcher>();
    manager->setDelegate(watcher);
    manager->setDistanceFilter(5);
    manager->requestWhenInUseAuthorization();
    manager->startUpdatingLocation();
    loop().runUntilIdle();
    EXPECT_EQ(watcher->statuses, (std::vector<LocationAuthorizationStatus>{
                                     LocationAuthorizationStatus::NotDetermined,
                                     LocationAuthorizationStatus::AuthorizedWhenInUse}));
    ASSERT_EQ(watcher->positions.size(), 1u);
    EXPECT_EQ(watcher->positions[0], kForbiddenCity);

    world.setPosition(Coordinate{kForbiddenCity.latitude + 0.00002, kForbiddenCity.longitude});  // about 2 m
    loop().runUntilIdle();
    EXPECT_EQ(watcher->positions.size(), 1u);
    world.setPosition(Coordinate{kForbiddenCity.latitude + 0.001, kForbiddenCity.longitude});  // about 110 m
    loop().runUntilIdle();
    EXPECT_EQ(watcher->positions.size(), 2u);

    manager->stopUpdatingLocation();
    world.setPosition(Coordinate{40.0, 116.5});
    loop().runUntilIdle();
    EXPECT_EQ(watcher->positions.size(), 2u);
}

TEST_F(LocationTest, ARefusedMemberGetsAFailureNotAPosition) {
    world.setPosition(kForbiddenCity);
    world.setAuthorizationAnswer(false);
    auto manager = std::make_shared<media::LocationManager>();
    auto watcher = std::make_shared<ManagerWatcher>();
    manager->setDelegate(watcher);
    manager->requestWhenInUseAuthorization();
    manager->startUpdatingLocation();
    loop().runUntilIdle();
    EXPECT_EQ(media::LocationManager::authorizationStatus(), LocationAuthorizationStatus::Denied);
    EXPECT_TRUE(watcher->positions.empty());
    EXPECT_EQ(watcher->failures, (std::vector<long>{media::kLocationErrorDenied}));
}

TEST_F(LocationTest, ReverseGeocodingNamesTheNearestKnownPlace) {
    auto geocoder = std::make_shared<media::Geocoder>();
    struct Case {
        Coordinate where;
        std::string name;
        long error;
    };
    for (const Case& c : {Case{kForbiddenCity, "故宫博物院", 0}, Case{{31.2401, 121.4901}, "外滩", 0},
                          Case{{0, 0}, "", media::kGeocodeErrorFoundNoResult}}) {
        std::vector<media::Placemark> found;
        std::optional<base::Error> failure;
        geocoder->reverseGeocodeLocation({c.where}, [&](const auto& places, const auto& error) {
            found = places;
            failure = error;
        });
        EXPECT_TRUE(geocoder->isGeocoding());
        loop().runUntilIdle();
        EXPECT_FALSE(geocoder->isGeocoding());
        if (c.error) {
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->code, c.error);
            EXPECT_TRUE(found.empty());
        } else {
            EXPECT_FALSE(failure);
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].name, c.name);
        }
    }
}

TEST_F(LocationTest, GeocodingWithoutTheNetworkFailsAndACancelledOneNeverAnswers) {
    auto geocoder = std::make_shared<media::Geocoder>();
    int answers = 0;
    std::optional<base::Error> failure;
    world.setGeocodingAvailable(false);
    geocoder->reverseGeocodeLocation({kForbiddenCity}, [&](const auto&, const auto& error) {
        ++answers;
        failure = error;
    });
    loop().runUntilIdle();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, media::kLocationErrorNetwork);

    world.setGeocodingAvailable(true);
    geocoder->reverseGeocodeLocation({kForbiddenCity}, [&](const auto&, const auto&) { ++answers; });
    geocoder->cancelGeocode();
    loop().runUntilIdle();
    EXPECT_EQ(answers, 1);
}

class MapViewTest : public LocationTest {
protected:
    std::shared_ptr<media::MapView> map = ui::makeView<media::MapView>({0, 0, 320, 504});
    std::shared_ptr<MapWatcher> watcher = std::make_shared<MapWatcher>();
    void SetUp() override { map->setDelegate(watcher); }
};

TEST_F(MapViewTest, FailsToLocateWithTheReasonAndWhatToDo) {
    struct Case {
        bool enabled;
        LocationAuthorizationStatus status;
        long code;
    };
    for (Case c : {Case{false, LocationAuthorizationStatus::AuthorizedWhenInUse, media::kLocationErrorDenied},
                   Case{true, LocationAuthorizationStatus::Denied, media::kLocationErrorDenied},
                   Case{true, LocationAuthorizationStatus::AuthorizedWhenInUse, media::kLocationErrorUnknown}}) {
        world.setEnabled(c.enabled);
        world.setAuthorizationStatus(c.status);
        watcher->failures.clear();
        map->setShowsUserLocation(true);
        loop().runUntilIdle();
        ASSERT_EQ(watcher->failures.size(), 1u);
        EXPECT_EQ(watcher->failures[0].error.code, c.code);
        EXPECT_FALSE(watcher->failures[0].recoverySuggestion.empty());
        EXPECT_TRUE(watcher->positions.empty());
        map->setShowsUserLocation(false);
    }
}

TEST_F(MapViewTest, WaitsForTheMembersAnswerThenFollowsThePosition) {
    world.setPosition(kForbiddenCity);
    map->setShowsUserLocation(true);
    loop().runUntilIdle();
    EXPECT_TRUE(watcher->positions.empty());
    EXPECT_TRUE(watcher->failures.empty());

    auto manager = std::make_shared<media::LocationManager>();
    manager->requestWhenInUseAuthorization();
    loop().runUntilIdle();
    ASSERT_EQ(watcher->positions.size(), 1u);
    world.setPosition(Coordinate{39.9260, 116.4100});
    loop().runUntilIdle();
    ASSERT_EQ(watcher->positions.size(), 2u);
    EXPECT_EQ(map->userLocation()->coordinate, (Coordinate{39.9260, 116.4100}));
}

TEST_F(MapViewTest, DrawsThePinAtItsCoordinate) {
    world.setAuthorizationStatus(LocationAuthorizationStatus::AuthorizedWhenInUse);
    world.setPosition(kForbiddenCity);
    map->setShowsUserLocation(true);
    loop().runUntilIdle();
    map->setRegion(map->regionThatFits({kForbiddenCity, {0.01, 0.01}}), true);
    // Fitted to a tall view the span keeps its proportions: the narrower side wins.
    EXPECT_NEAR(map->region().span.longitudeDelta, 0.01, 1e-9);
    EXPECT_GT(map->region().span.latitudeDelta, 0.01);

    auto pin = std::make_shared<media::PointAnnotation>();
    pin->coordinate = {kForbiddenCity.latitude + 0.002, kForbiddenCity.longitude + 0.002};
    map->addAnnotation(pin);
    auto at = map->convertCoordinate(pin->coordinate);
    EXPECT_GT(at.x, 160);
    EXPECT_LT(at.y, 252);

    auto image = ui::render(*map, 2.0);
    ASSERT_TRUE(image);
    auto head = image->pixelAt(int((at.x + 4) * 2), int((at.y - 30) * 2));
    EXPECT_GT(head.r(), 0.75);
    EXPECT_LT(head.g(), 0.3);
    auto dot = image->pixelAt(160 * 2, 252 * 2);  // the member, in the middle
    EXPECT_GT(dot.b(), 0.9);
    EXPECT_LT(dot.r(), 0.1);
    ASSERT_TRUE(matchesSnapshot(*image, "media/map"));

    map->removeAnnotation(pin);
    EXPECT_TRUE(map->annotations().empty());
}

}  // namespace
