#pragma once
// The home tab as the app shows it (a tab bar over the home page's navigation
// stack) against the fake marketplace, answering the sandbox's own home page
// with its picture addresses pointed at the fake server, which serves a
// picture of the right size and a colour of its own for each.

#include <set>
#include <string>

#include "app/KoviStart.hpp"
#include "app/catalogue/QivNewHomePageController.hpp"
#include "platform/base/Value.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"
#include "tests/app/widgets/WidgetTestSupport.hpp"

namespace kovi::testing {

class HomePageTest : public QivTest {
protected:
    HomePageTest() {
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->setBackgroundColor(gfx::Color::white());
        window->makeKeyAndVisible();
        kovi::registerScreens();
        homeReply = sandboxFixture("app/sandbox/home_page.json");
        server.on("home_page", "home_page", homeReply);
        server.on("home_page", "notice_list_all", sandboxFixture("app/sandbox/notice_list_all.json"));
        servePictures(base::Value::parse(homeReply)["datas"]);
        for (const char* page : {"/mobile/cache/article_1.html", "/mobile/cache/article_2.html",
                                 "/mobile/cache/article_3.html", "/mobile/cache/activity_1.html",
                                 "/mobile/cache/activity_2.html", "/mobile/cache/activity_3.html",
                                 "/mobile/appsetting/site.css", "/mobile/appsetting/images/gallery.png"}) {
            server.onPath(page, Reply::fixture(std::string("web").append(page)));
        }
        // The picture the sandbox paints for the first preface; any picture stands in for it.
        server.onPath("/pictures/preface/1.jpg", Reply::fixture("web/mobile/appsetting/images/gallery.png"));
        // The exhibition screens the home page opens ask for their lists.
        server.on("exhibition", "exhibition_list", R"({"state":1,"datas":[]})");
        server.on("vrexhibition", "vrexhibition_list", R"({"state":1,"datas":[]})");
    }

    // A fixture the sandbox wrote, its addresses pointed at the fake server.
    std::string sandboxFixture(const std::string& name) const {
        std::string reply = readFixture(name).value_or("");
        for (std::size_t at = 0; (at = reply.find(kSandboxOrigin, at)) != std::string::npos;) {
            reply.replace(at, kSandboxOrigin.size(), server.baseUrl());
            at += server.baseUrl().size();
        }
        return reply;
    }

    // Opens the home tab and waits for its sections.
    void openHome() {
        home = std::make_shared<QivNewHomePageController>();
        home->init();
        nav = std::make_shared<ui::NavigationController>();
        nav->initWithRootViewController(home);
        tabs = std::make_shared<ui::TabBarController>();
        tabs->init();
        tabs->setViewControllers({nav});
        window->setRootViewController(tabs);
        base::RunLoop::main().runUntilIdle();
    }
    bool homeLoaded() {
        return base::RunLoop::main().runUntil([&] { return home->homeModel != nullptr; }, 10);
    }
    // Runs until every picture of the page has come.
    bool picturesArrived() {
        if (!base::RunLoop::main().runUntil([&] { return pictureRequests() >= picturePaths.size(); }, 10)) return false;
        // Decoding happens off the main thread; give the last ones their turn.
        base::RunLoop::main().runUntil([] { return false; }, 1.0);
        return true;
    }
    std::size_t pictureRequests() const {
        std::size_t count = 0;
        for (const auto& r : server.requests()) count += r.path.starts_with("/pictures/") ? 1 : 0;
        return count;
    }
    // Scrolls the page, and a strip holding `view`, so that it shows.
    void reveal(const ui::View& view) {
        for (auto up = view.superview(); up && up != home->mainScrollView; up = up->superview()) {
            auto strip = std::dynamic_pointer_cast<ui::ScrollView>(up);
            if (!strip) continue;
            auto inStrip = view.convertRect_toView(view.bounds(), strip.get());
            double most = std::max(0.0, strip->contentSize().width - strip->frame().width());
            strip->setContentOffset({std::clamp(inStrip.origin.x, 0.0, most), strip->contentOffset().y});
        }
        auto scroller = home->mainScrollView;
        auto inPage = view.convertRect_toView(view.bounds(), scroller.get());
        double limit = std::max(0.0, scroller->contentSize().height - scroller->frame().height());
        scroller->setContentOffset({0, std::clamp(inPage.origin.y - 10, 0.0, limit)});
        base::RunLoop::main().runUntilIdle();
    }

    static inline const std::string kSandboxOrigin = "http://127.0.0.1";

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TabBarController> tabs;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<QivNewHomePageController> home;
    std::string homeReply;
    std::set<std::string> picturePaths;

private:
    void servePicture(const std::string& url, gfx::Size size) {
        static const gfx::Color palette[] = {
            gfx::Color::fromRGB(70, 110, 150), gfx::Color::fromRGB(176, 84, 72), gfx::Color::fromRGB(92, 140, 96),
            gfx::Color::fromRGB(196, 150, 70), gfx::Color::fromRGB(128, 96, 160), gfx::Color::fromRGB(60, 150, 160),
        };
        // The server is asked by the path alone; an address's query only tells pictures apart.
        auto path = url.substr(server.baseUrl().size());
        path = path.substr(0, path.find('?'));
        if (!picturePaths.insert(path).second) return;
        server.onPath(path, Reply::of(pngBytes(size, palette[picturePaths.size() % std::size(palette)])).as("image/png"));
    }
    void servePictures(const base::Value& datas) {
        for (const auto& banner : datas["activityList"]) servePicture(banner["activity_banner"], {375, 245});
        for (const auto& artist : datas["artist_list"]) servePicture(artist["member_avatar"], {80, 80});
        for (const char* list : {"goods_list_pop", "goods_list_paintings", "goods_list_videos", "goods_list_clothes",
                                 "goods_list_notpop"}) {
            for (const auto& goods : datas[list]) {
                double w = std::stod(goods["goods_image_width"].get<std::string>()) / 4;
                double h = std::stod(goods["goods_image_height"].get<std::string>()) / 4;
                servePicture(goods["goods_image_url"], {w, h});
            }
        }
    }
};

}  // namespace kovi::testing
