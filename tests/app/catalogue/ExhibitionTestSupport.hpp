#pragma once
// The exhibition screens in a tab bar's navigation stack against the fake
// marketplace: exhibition records whose banners and pages the fake server
// serves (a banner picture of its own colour each, the preface and VR pages
// from tests/fixtures/web).

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Value.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/ProgressHUD.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/widgets/WidgetTestSupport.hpp"

namespace kovi::testing {

class ExhibitionTest : public QivTest {
protected:
    ExhibitionTest() {
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->setBackgroundColor(gfx::Color::white());
        window->makeKeyAndVisible();
        for (const char* page : {"/mobile/cache/activity_1.html", "/mobile/cache/vrexhibition_1.html",
                                 "/mobile/appsetting/site.css", "/mobile/appsetting/images/gallery.png"}) {
            server.onPath(page, Reply::fixture(std::string("web").append(page)));
        }
        // The picture the sandbox paints for the first preface; any picture stands in for it.
        server.onPath("/pictures/preface/1.jpg", Reply::fixture("web/mobile/appsetting/images/gallery.png"));
    }

    // An exhibition record as the server sends it; its banner is served.
    base::Value exhibition(int id, const std::string& title, int state) {
        const std::string banner = server.baseUrl() + "/pictures/banner/" + std::to_string(id) + ".png";
        serveBanner(banner);
        return {{"activity_id", std::to_string(id)},
                {"activity_title", title},
                {"activity_type", "1"},
                {"activity_banner", banner},
                {"activity_state", std::to_string(state)},
                {"activity_deurl", server.baseUrl() + "/mobile/cache/activity_1.html"}};
    }
    base::Value vrExhibition(int id, const std::string& title) {
        const std::string banner = server.baseUrl() + "/pictures/vr/" + std::to_string(id) + ".png";
        serveBanner(banner);
        return {{"vrexhibition_id", std::to_string(id)},
                {"vrexhibition_title", title},
                {"vrexhibition_banner", banner},
                {"vrexhibition_url", server.baseUrl() + "/mobile/cache/vrexhibition_1.html"}};
    }
    static std::string listReply(std::vector<base::Value> records) {
        base::Value datas = base::Value::array();
        for (auto& r : records) datas.push_back(std::move(r));
        return base::Value{{"state", 1}, {"datas", std::move(datas)}}.dump();
    }

    // The tab bar over a navigation stack whose root is a plain screen.
    void openStack() {
        auto root = std::make_shared<ui::ViewController>();
        root->init();
        nav = std::make_shared<ui::NavigationController>();
        nav->initWithRootViewController(root);
        tabs = std::make_shared<ui::TabBarController>();
        tabs->init();
        tabs->setViewControllers({nav});
        window->setRootViewController(tabs);
        base::RunLoop::main().runUntilIdle();
    }
    void push(const std::shared_ptr<ui::ViewController>& screen) {
        if (!nav) openStack();
        nav->pushViewController(screen, true);
        base::RunLoop::main().advance(1);
    }
    template <class Screen>
    std::shared_ptr<Screen> top() const {
        return std::dynamic_pointer_cast<Screen>(nav->topViewController());
    }
    // Requests of one operation, in arrival order.
    std::vector<RecordedRequest> requestsFor(std::string_view op) const {
        std::vector<RecordedRequest> found;
        for (auto& r : server.requests()) {
            if (r.op() == op) found.push_back(r);
        }
        return found;
    }
    // Lets replies and pictures arrive, and what their arrival starts.
    static void settle() {
        EXPECT_TRUE(ScreenSteps::waitUntilLoaded()) << "still loading";
        base::RunLoop::main().advance(0.1);
        EXPECT_TRUE(ScreenSteps::waitUntilLoaded()) << "still loading";
    }
    // HUDs laid directly over the view, spinners without text included.
    static std::size_t hudsOver(const ui::View& view) {
        std::size_t count = 0;
        for (const auto& sub : view.subviews()) {
            if (auto hud = std::dynamic_pointer_cast<ui::ProgressHUD>(sub); hud && !hud->isHidden()) ++count;
        }
        return count;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TabBarController> tabs;
    std::shared_ptr<ui::NavigationController> nav;

private:
    void serveBanner(const std::string& url) {
        static const gfx::Color palette[] = {
            gfx::Color::fromRGB(70, 110, 150), gfx::Color::fromRGB(176, 84, 72), gfx::Color::fromRGB(92, 140, 96),
            gfx::Color::fromRGB(196, 150, 70), gfx::Color::fromRGB(128, 96, 160),
        };
        server.onPath(url.substr(server.baseUrl().size()),
                      Reply::of(pngBytes({375, 245}, palette[banners_++ % std::size(palette)])).as("image/png"));
    }
    std::size_t banners_ = 0;
};

}  // namespace kovi::testing
