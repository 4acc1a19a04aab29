/*
 * Exercises the shared share service end to end: logging in through a platform, posting from the
 * share sheet, and reading back its set-up. The fixture sets the service up and installs the
 * router before each test. A login completes only after the main loop's time is advanced and the
 * answering address has passed through the router back into the service. Sheet tests instead tap a
 * button and compare the whole outbox, so its contents and their order both count.
 */
#include <thread>

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/net/Url.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "services/share/AccessToken.hpp"
#include "services/share/ShareService.hpp"
#include "services/share/ShareSheetViewController.hpp"
#include "tests/platform/ui/ControllerTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

using share::LoginOutcome;
namespace ResponseCode = share::ResponseCode;

namespace {

using kovi::testing::screenMatchesSnapshot;

// Hands incoming addresses to the share service, as the app's start-up does
// with those that are not Alipay's, and notes them.
class Router : public ui::ApplicationDelegate {
public:
    // Notes the address even if the service refuses it, and answers true either way, so tests of a
    // refusal call handleOpenURL directly.
    bool application_openURL(ui::Application&, const std::string& url, const std::string& source,
                             const base::Value&) override {
        opened.emplace_back(url, source);
        share::ShareService::shared().handleOpenURL(url);
        return true;
    }
    // The address comes first and the source app second, in order of arrival.
    std::vector<std::pair<std::string, std::string>> opened;
};

// One flat colour fills the whole canvas, so two pictures made here differ in nothing but colour.
std::shared_ptr<gfx::Image> picture(const gfx::Color& color) {
    gfx::Canvas canvas({40, 30}, 2);
    canvas.fillRect({0, 0, 40, 30}, color);
    return canvas.image();
}

class ShareServiceTest : public kovi::testing::ControllerTest {
protected:
    // The members' initialisers have run by now, so router and screen exist before the body uses
    // them.
    ShareServiceTest() {
        ui::Application::sharedApplication().setDelegate(router);
        auto& s = service();
        // The platforms' return schemes are built on these values: this key after "wb" for Sina,
        // the QQ id after "tencent", and the WeChat id alone.
        s.setAppKey("0123456789abcdef01234567");
        s.setLogEnabled(true);
        s.setSupportedOrientations(30);
        s.setWeChat("wx0123456789abcdef", "0123456789abcdef0123456789abcdef", "http://share.kovi.example/social");
        s.setQQ("1100000001", "Kovi0Sandbox0Key", "http://share.kovi.example/social");
        s.setSinaSSO("http://share.kovi.example/sina2/callback");
        screen->init();
        window->setRootViewController(screen);
        runLoop();
    }

    // One object serves all the tests here, which is why the constructor sets it up again even
    // after a test that resets or blanks it.
    static share::ShareService& service() { return share::ShareService::shared(); }

    // Logs in and collects what the completion hears.
    std::shared_ptr<std::vector<share::LoginResponse>> login(const std::string& platform) {
        // The completion shares ownership of the list, so an answer that comes late still has
        // somewhere to go. Collecting answers in a list also lets a test see that one came twice.
        auto heard = std::make_shared<std::vector<share::LoginResponse>>();
        service().login(platform, screen, [heard](const share::LoginResponse& r) { heard->push_back(r); });
        return heard;
    }

    // Gives null when the top controller is not a share sheet. The run loop has to turn first, so
    // that the sheet is up before the top controller is looked for.
    std::shared_ptr<share::ShareSheetViewController> presentSheet(const std::string& text,
                                                                  std::shared_ptr<gfx::Image> image) {
        service().presentShareSheet(screen, "0123456789abcdef01234567", text, std::move(image),
                                    {"sina", "tencent", "wxsession", "wxtimeline", "qq", "qzone", "email", "sms"});
        runLoop();
        return std::dynamic_pointer_cast<share::ShareSheetViewController>(ui::testing::topViewController());
    }

    std::shared_ptr<Router> router = std::make_shared<Router>();
    // Logins and sheets start from this controller, and tests expect it on top again once a sheet
    // has closed.
    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
};

// Each case sets an account, logs in, and checks that the completion hears that account once, with
// a token tied to it.
TEST_F(ShareServiceTest, ASocialLoginReturnsTheAccountThroughAnIncomingAddress) {
    struct Case {
        const char* platform;
        const char* scheme;
        const char* source;
    };
    const Case cases[] = {
        {"sina", "wb0123456789abcdef01234567", "com.sina.weibo"},
        {"qq", "tencent1100000001", "com.tencent.mqq"},
        {"wxsession", "wx0123456789abcdef", "com.tencent.xin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        // Without this, opened[0] below would still be the first case's address.
        router->opened.clear();
        // The name holds spaces, an ampersand and Chinese characters, which a query string would
        // garble if they went in unescaped; it has to come back unchanged.
        service().setAccount(c.platform, {std::string(c.platform) + "-openid-42", "小明 & 朋友", {}});
        auto heard = login(c.platform);
        // Runs what is ready without moving the time on, so the login must still be waiting for
        // its delay.
        runLoop();
        EXPECT_TRUE(heard->empty());  // still in the platform's app
        base::RunLoop::main().advance(share::ShareService::kLoginDelay);
        ASSERT_EQ(heard->size(), 1u);
        const auto& response = heard->front();
        EXPECT_EQ(response.responseCode, ResponseCode::kSuccess);
        EXPECT_EQ(response.data.size(), 1u);
        // Stops the test here if there is no account, since the next line dereferences it.
        ASSERT_TRUE(response.account(c.platform));
        const auto& account = *response.account(c.platform);
        EXPECT_EQ(account.usid, std::string(c.platform) + "-openid-42");
        EXPECT_EQ(account.userName, "小明 & 朋友");
        // The token holds for this account on this platform only.
        EXPECT_TRUE(share::isAccessTokenFor(account.accessToken, "0123456789abcdef01234567", c.platform, account.usid));
        // These three checks each change one argument: the user, the app key, then the platform.
        // "tencent" is none of the cases' platforms, so it is wrong for all three.
        EXPECT_FALSE(share::isAccessTokenFor(account.accessToken, "0123456789abcdef01234567", c.platform, "someone-else"));
        EXPECT_FALSE(share::isAccessTokenFor(account.accessToken, "another-app-key", c.platform, account.usid));
        EXPECT_FALSE(share::isAccessTokenFor(account.accessToken, "0123456789abcdef01234567", "tencent", account.usid));
        ASSERT_EQ(router->opened.size(), 1u);
        EXPECT_EQ(net::Url::parse(router->opened[0].first)->scheme, c.scheme);
        EXPECT_EQ(router->opened[0].second, c.source);

        // The same answer again reaches nobody.
        EXPECT_TRUE(service().handleOpenURL(router->opened[0].first));
        // The service still answers true for a used address, because the address is its own.
        // Moving the time on gives a second answer the chance to show itself.
        base::RunLoop::main().advance(10);
        EXPECT_EQ(heard->size(), 1u);
    }
}

// Scripted outcomes are used up in order, one for each login: the first is cancelled, the second
// fails, and the third, with nothing left in the script, succeeds.
TEST_F(ShareServiceTest, ACancelledOrFailedLoginAnswersItsCodeWithoutAnAccount) {
    service().scriptNextLogin(LoginOutcome::Cancel);
    service().scriptNextLogin(LoginOutcome::Failure);
    auto cancelled = login("qq");
    auto failed = login("qq");
    auto fine = login("qq");
    // All three logins began before this, so one delay completes them together.
    base::RunLoop::main().advance(share::ShareService::kLoginDelay);
    ASSERT_EQ(cancelled->size(), 1u);
    EXPECT_EQ(cancelled->front().responseCode, ResponseCode::kCancel);
    EXPECT_TRUE(cancelled->front().data.empty());
    ASSERT_EQ(failed->size(), 1u);
    EXPECT_EQ(failed->front().responseCode, ResponseCode::kFailure);
    EXPECT_FALSE(failed->front().account("qq"));
    ASSERT_EQ(fine->size(), 1u);
    // This test sets no account, so the login yields the service's default one for QQ.
    EXPECT_EQ(fine->front().account("qq")->usid, "qq_sandbox_user");
}

// Clears the constructor's set-up and restores QQ alone, leaving two platforms without their
// settings and "facebook" as a name the service does not offer.
TEST_F(ShareServiceTest, APlatformNotSetUpFailsWithoutLeavingTheApp) {
    service().reset();
    service().setQQ("1100000001", "Kovi0Sandbox0Key", "http://share.kovi.example/social");
    for (const char* platform : {"wxsession", "sina", "facebook"}) {
        SCOPED_TRACE(platform);
        auto heard = login(platform);
        // The failure must come through the run loop, not from inside login(); unlike an answer
        // from a platform's app, it needs no delay.
        EXPECT_TRUE(heard->empty());
        runLoop();
        ASSERT_EQ(heard->size(), 1u);
        EXPECT_EQ(heard->front().responseCode, ResponseCode::kFailure);
    }
    EXPECT_TRUE(router->opened.empty());
    // Addresses of other apps, and platforms not set up, are not the service's.
    EXPECT_FALSE(service().handleOpenURL("zsyrvojjgq://safepay/?x"));
    // The scheme is the one the constructor gave WeChat, but reset() has dropped it.
    EXPECT_FALSE(service().handleOpenURL("wx0123456789abcdef://oauth?platform=wxsession&state=1&code=200"));
    // QQ is set up and the scheme matches its id, yet an address for paying is no login answer, so
    // the scheme alone does not decide.
    EXPECT_FALSE(service().handleOpenURL("tencent1100000001://pay/?ret=0"));
}

TEST_F(ShareServiceTest, ChoosingAPlatformInTheSheetRecordsThePost) {
    // What is set here for one platform takes precedence over what the sheet was given; anything
    // left unset falls back to the sheet's text and picture.
    auto& content = service().platformContent();
    content.setUrl("wxsession", "http://127.0.0.1:8600/mobile/goods/8305");
    content.setTitle("wxsession", "夜色");
    auto qqPicture = picture(gfx::Color::blue());
    content.setImage("qq", qqPicture);
    auto goodsPicture = picture(gfx::Color::orange());
    const std::string text = "夜色 >>http://127.0.0.1:8600/mobile/goods/8305";

    auto sheet = presentSheet(text, goodsPicture);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->platforms().size(), 8u);
    EXPECT_TRUE(screenMatchesSnapshot("share_sheet"));
    ASSERT_TRUE(ui::testing::tap(*ui::testing::findLabel(*sheet->view(), "微信好友")));
    runLoop();
    EXPECT_EQ(ui::testing::topViewController(), screen);
    EXPECT_EQ(ui::testing::hudTexts(), std::vector<std::string>{"分享成功"}) << "the member is told";
    // The notice stays up for this long; once the time has passed it must be gone.
    base::RunLoop::main().advance(share::ShareService::kOutcomeSeconds);
    runLoop();
    EXPECT_TRUE(ui::testing::hudTexts().empty());

    sheet = presentSheet(text, goodsPicture);
    ASSERT_TRUE(ui::testing::tap(*sheet->buttonForPlatform("qq")));
    runLoop();
    sheet = presentSheet(text, nullptr);
    ASSERT_TRUE(ui::testing::tap(*sheet->buttonForPlatform("sms")));
    runLoop();
    sheet = presentSheet(text, goodsPicture);
    // Cancelling closes the sheet without a post, so the outbox below holds three entries for four
    // sheets.
    ASSERT_TRUE(ui::testing::tap(*ui::testing::findButton(*sheet->view(), "取消")));
    runLoop();
    EXPECT_EQ(ui::testing::topViewController(), screen);

    // WeChat gets its own address and title but the sheet's picture; QQ gets its own picture and
    // neither address nor title; the message had no picture, so its digest is empty.
    const std::vector<share::SharePost> expected = {
        {"wxsession", text, share::imageDigest(*goodsPicture), "http://127.0.0.1:8600/mobile/goods/8305", "夜色"},
        {"qq", text, share::imageDigest(*qqPicture), "", ""},
        {"sms", text, "", "", ""},
    };
    EXPECT_EQ(service().outbox(), expected);
    // Were the two digests equal, the QQ entry could not show which picture was used.
    EXPECT_NE(share::imageDigest(*qqPicture), share::imageDigest(*goodsPicture));
}

// WeChat and QQ take a post in their own apps: not set up, the app cannot
// reach them, and the member hears that the share failed; nothing is posted.
// The platforms that post from the service's own pages still post.
TEST_F(ShareServiceTest, APlatformWhoseAppCannotBeReachedTellsTheShareFailed) {
    // Empty ids count as not set up.
    service().setWeChat("", "", "");
    service().setQQ("", "", "");
    struct Case {
        const char* platform;
        const char* told;
    };
    // The timeline depends on WeChat's settings and Qzone on QQ's, so two blanked set-ups make
    // four platforms fail.
    const Case cases[] = {{"wxsession", "分享失败"}, {"wxtimeline", "分享失败"}, {"qq", "分享失败"},
                          {"qzone", "分享失败"},     {"sina", "分享成功"},       {"email", "分享成功"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        auto sheet = presentSheet("夜色", nullptr);
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(ui::testing::tap(*sheet->buttonForPlatform(c.platform)));
        runLoop();
        EXPECT_EQ(ui::testing::topViewController(), screen);
        EXPECT_EQ(ui::testing::hudTexts(), std::vector<std::string>{c.told});
        // Lets this round's notice go, or the next round would find it next to its own.
        base::RunLoop::main().advance(share::ShareService::kOutcomeSeconds);
        runLoop();
    }
    const std::vector<share::SharePost> posted = {{"sina", "夜色", "", "", ""},
                                                  {"email", "夜色", "", "", ""}};
    EXPECT_EQ(service().outbox(), posted);
}

TEST_F(ShareServiceTest, TheSheetShowsKnownPlatformsInTheOrderGiven) {
    // Calls the service directly because presentSheet() has a fixed list of platforms.
    service().presentShareSheet(screen, "0123456789abcdef01234567", "t", nullptr, {"qzone", "facebook", "sina"});
    runLoop();
    auto sheet = std::dynamic_pointer_cast<share::ShareSheetViewController>(ui::testing::topViewController());
    ASSERT_TRUE(sheet);
    // The unknown "facebook" is dropped, and the others keep the caller's order rather than a
    // fixed one.
    EXPECT_EQ(sheet->platforms(), (std::vector<std::string>{"qzone", "sina"}));
    auto qzone = sheet->buttonForPlatform("qzone");
    auto sina = sheet->buttonForPlatform("sina");
    ASSERT_TRUE(qzone && sina);
    EXPECT_LT(qzone->frame().origin.x, sina->frame().origin.x);
    EXPECT_FALSE(sheet->buttonForPlatform("facebook"));
}

// Both threads change the same platform's entry, one its picture and the other its address and
// title, so neither may lose the other's writes.
TEST_F(ShareServiceTest, PlatformContentTakesAPictureFromABackgroundQueueWhileTheMainThreadWrites) {
    auto& content = service().platformContent();
    auto pictures = std::vector{picture(gfx::Color::red()), picture(gfx::Color::green())};
    std::thread background([&] {
        for (int i = 0; i < 2000; ++i) content.setImage("wxtimeline", pictures[static_cast<std::size_t>(i % 2)]);
    });
    // The content read in each round is thrown away; it is there to make reads overlap with the
    // other thread's writes.
    for (int i = 0; i < 2000; ++i) {
        content.setUrl("wxtimeline", "http://127.0.0.1:8600/circle/" + std::to_string(i));
        content.setTitle("wxtimeline", "动态 " + std::to_string(i));
        (void)content.content("wxtimeline");
    }
    // The last values are certain only after this. The final index, 1999, is odd, so the picture
    // must be pictures[1].
    background.join();
    auto last = content.content("wxtimeline");
    EXPECT_EQ(last.url, "http://127.0.0.1:8600/circle/1999");
    EXPECT_EQ(last.title, "动态 1999");
    EXPECT_EQ(last.image, pictures[1]);
}

// Reads back one value from each of the six set-up calls in the constructor.
TEST_F(ShareServiceTest, SetUpIsKeptForInspection) {
    auto config = service().configuration();
    EXPECT_EQ(config.appKey, "0123456789abcdef01234567");
    EXPECT_TRUE(config.logEnabled);
    EXPECT_EQ(config.supportedOrientations, 30u);
    EXPECT_EQ(config.wechatAppId, "wx0123456789abcdef");
    EXPECT_EQ(config.qqAppKey, "Kovi0Sandbox0Key");
    EXPECT_EQ(config.sinaRedirectUrl, "http://share.kovi.example/sina2/callback");
}

}  // namespace
