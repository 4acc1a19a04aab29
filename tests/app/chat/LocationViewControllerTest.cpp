#include "app/chat/LocationViewController.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using media::Coordinate;
using media::LocationAuthorizationStatus;

constexpr Coordinate kMuseum{31.2286, 121.4753};  // 上海博物馆
constexpr Coordinate kBund{31.2400, 121.4900};    // 外滩

class Chat : public LocationViewDelegate {
public:
    struct Sent {
        double latitude;
        double longitude;
        std::string address;
    };
    void sendLocationLatitude(double latitude, double longitude, const std::string& address) override {
        sent.push_back({latitude, longitude, address});
    }
    std::vector<Sent> sent;
};

class LocationViewControllerTest : public kovi::testing::UiTest {
protected:
    LocationViewControllerTest() {
        auto chatScreen = std::make_shared<ui::ViewController>();
        chatScreen->init();
        navigation = std::make_shared<ui::NavigationController>();
        navigation->initWithRootViewController(chatScreen);
        window->setRootViewController(navigation);
        runLoop();
    }

    // Pushed and shown; the main loop has not run since, so nothing has been found yet.
    std::shared_ptr<LocationViewController> push(std::shared_ptr<LocationViewController> screen) {
        navigation->pushViewController(screen, false);
        screen->view();
        return screen;
    }
    std::shared_ptr<LocationViewController> sending() {
        auto screen = std::make_shared<LocationViewController>();
        screen->initWithNibName();
        screen->delegate = chat;
        return push(screen);
    }
    static void settle() {
        base::RunLoop::main().runUntilIdle();
        base::RunLoop::main().advance(1);
        base::RunLoop::main().runUntilIdle();
    }

    media::LocationServices& world = media::LocationServices::shared();
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<Chat> chat = std::make_shared<Chat>();
};

TEST_F(LocationViewControllerTest, SendsTheFoundPlaceOnceItsAddressIsKnown) {
    world.setAuthorizationAnswer(true);
    world.setPosition(kMuseum);
    auto screen = sending();
    EXPECT_EQ(screen->title(), "位置信息");
    ASSERT_TRUE(screen->sendButton());
    EXPECT_EQ(screen->sendButton()->titleForState(ui::ControlState::Normal), "发送");
    ASSERT_TRUE(screen->locationManager()) << "the member is asked for permission";
    EXPECT_EQ(screen->locationManager()->distanceFilter(), 5);
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"正在定位..."}));
    EXPECT_FALSE(screen->sendButton()->isEnabled());

    settle();
    EXPECT_TRUE(ui::testing::hudTexts().empty());
    EXPECT_TRUE(screen->sendButton()->isEnabled());
    EXPECT_EQ(screen->addressString, "上海博物馆");
    ASSERT_TRUE(screen->annotation());
    EXPECT_EQ(screen->annotation()->coordinate, kMuseum);
    EXPECT_EQ(screen->mapView()->annotations().size(), 1u);
    EXPECT_EQ(screen->mapView()->centerCoordinate(), kMuseum);
    EXPECT_NEAR(screen->mapView()->region().span.longitudeDelta, 0.01, 1e-9);
    EXPECT_TRUE(kovi::testing::matchesSnapshot(ui::testing::renderScreen(), "chat/location_sending"));

    // The member walks on: the mark moves, one mark still.
    world.setPosition(kBund);
    settle();
    EXPECT_EQ(screen->addressString, "外滩");
    EXPECT_EQ(screen->mapView()->annotations().size(), 1u);
    EXPECT_EQ(screen->annotation()->coordinate, kBund);

    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    settle();
    ASSERT_EQ(chat->sent.size(), 1u);
    EXPECT_DOUBLE_EQ(chat->sent[0].latitude, kBund.latitude);
    EXPECT_DOUBLE_EQ(chat->sent[0].longitude, kBund.longitude);
    EXPECT_EQ(chat->sent[0].address, "外滩");
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(LocationViewControllerTest, WithoutAnAddressSendStaysOffAndTheHudStays) {
    world.setAuthorizationAnswer(true);
    world.setPosition(kMuseum);
    world.setGeocodingAvailable(false);
    auto screen = sending();
    settle();
    EXPECT_FALSE(screen->sendButton()->isEnabled());
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"正在定位..."}));
    EXPECT_FALSE(screen->annotation());
    EXPECT_TRUE(screen->addressString.empty());
}

TEST_F(LocationViewControllerTest, AFailureToLocateHidesTheHudAndOnlyAnUnknownPositionAlerts) {
    struct Case {
        const char* name;
        bool enabled;
        bool alert;
    };
    for (const Case& c : {Case{"services off", false, false}, Case{"no position yet", true, true}}) {
        SCOPED_TRACE(c.name);
        world.setEnabled(c.enabled);
        world.setAuthorizationStatus(LocationAuthorizationStatus::AuthorizedWhenInUse);
        world.setPosition(std::nullopt);
        auto screen = sending();
        settle();
        EXPECT_EQ(static_cast<bool>(screen->locationManager()), c.enabled);
        EXPECT_TRUE(ui::testing::hudTexts().empty());
        EXPECT_FALSE(screen->sendButton()->isEnabled());
        auto alert = ui::testing::presentedAlert();
        EXPECT_EQ(static_cast<bool>(alert), c.alert);
        if (alert) {
            EXPECT_EQ(alert->title, "");
            EXPECT_EQ(alert->message, world.currentError().recoverySuggestion);
            EXPECT_EQ(alert->buttons, (std::vector<std::string>{"确定"}));
            ASSERT_TRUE(ui::testing::tapAlertButton(0));
        }
        navigation->popToRootViewControllerAnimated(false);
        runLoop();
    }
}

TEST_F(LocationViewControllerTest, ShowingAPointMarksItAtOnceWithoutSendOrHud) {
    world.setPosition(kMuseum);
    auto screen = std::make_shared<LocationViewController>();
    screen->initWithLocation(kBund);
    push(screen);
    settle();
    EXPECT_FALSE(screen->sendButton());
    EXPECT_FALSE(screen->locationManager());
    EXPECT_FALSE(screen->mapView()->showsUserLocation());
    EXPECT_TRUE(ui::testing::hudTexts().empty());
    ASSERT_TRUE(screen->annotation());
    EXPECT_EQ(screen->annotation()->coordinate, kBund);
    EXPECT_EQ(screen->mapView()->centerCoordinate(), kBund);
    EXPECT_TRUE(kovi::testing::matchesSnapshot(ui::testing::renderScreen(), "chat/location_showing"));

    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(LocationViewControllerTest, SendWithoutADelegateOnlyCloses) {
    world.setAuthorizationAnswer(true);
    world.setPosition(kMuseum);
    auto screen = std::make_shared<LocationViewController>();
    screen->initWithNibName();
    push(screen);
    settle();
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_TRUE(chat->sent.empty());
}

}  // namespace
