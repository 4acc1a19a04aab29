#pragma once
// The goods search pushed on a navigation stack of a key window, against the
// fake marketplace serving the sandbox's class tree, a city list and goods
// pages whose pictures it serves.

#include <memory>
#include <string>

#include "app/KoviStart.hpp"
#include "app/catalogue/QivSearchViewController.hpp"
#include "platform/base/Value.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"
#include "tests/app/widgets/WidgetTestSupport.hpp"

namespace kovi::testing {

class SearchTest : public QivTest {
public:
    SearchTest() {
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->setBackgroundColor(gfx::Color::white());
        window->makeKeyAndVisible();
        kovi::registerScreens();
        server.on("goods_class", "goods_class", Reply::fixture("app/sandbox/goods_class.json"));
        server.on("area", "allcity", Reply::fixture("app/city_all.json"));
    }

    // A goods as the search answers it; width and height of its picture.
    base::Value goodsRecord(int goodsId, int width, int height) const {
        const std::string id = std::to_string(goodsId);
        return {{"goods_id", id},
                {"goods_name", "江南春雨 " + id},
                {"gc_id_1", "1"},
                {"goods_price", "3800.00"},
                {"goods_image_width", std::to_string(width)},
                {"goods_image_height", std::to_string(height)},
                {"goods_image_url", server.baseUrl() + "/pictures/" + id + ".png"},
                {"member_nick", "林墨"}};
    }
    static std::string okList(const base::Value& list) { return base::Value{{"state", 1}, {"datas", list}}.dump(); }

    // A page of `count` goods starting at `firstId`, in alternating shapes.
    base::Value goodsPage(int firstId, int count) {
        static const gfx::Color kShades[] = {gfx::Color::fromRGB(120, 150, 170), gfx::Color::fromRGB(190, 140, 110),
                                             gfx::Color::fromRGB(110, 160, 120)};
        auto list = base::Value::array();
        for (int i = 0; i < count; ++i) {
            const int height = i % 2 ? 300 : 600;
            list.push_back(goodsRecord(firstId + i, 400, height));
            server.onPath("/pictures/" + std::to_string(firstId + i) + ".png",
                          Reply::of(pngBytes({100, height / 4.0}, kShades[i % 3])).as("image/png"));
        }
        return list;
    }

    void openSearch() {
        auto root = std::make_shared<ui::ViewController>();
        root->init();
        nav = std::make_shared<ui::NavigationController>();
        nav->initWithRootViewController(root);
        window->setRootViewController(nav);
        base::RunLoop::main().runUntilIdle();
        search = std::make_shared<QivSearchViewController>();
        search->init();
        nav->pushViewController(search, false);
        base::RunLoop::main().runUntilIdle();
    }

    // Taps a row of a class list as a finger would.
    static void pickRow(DropDownView& drop, int row) {
        drop.tv()->layoutIfNeeded();
        auto cell = drop.tv()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(ui::testing::tap(*cell));
    }

    // Picks a first-level row, then a row of each further list it opens.
    void chooseClass(int first, int second, int third = -1) {
        ASSERT_TRUE(runUntil([&] { return search->firstDrop && !search->firstDrop->tableArray().empty(); }));
        base::RunLoop::main().runUntilIdle();
        pickRow(*search->firstDrop, first);
        if (second < 0) return;
        ASSERT_TRUE(search->secondDrop);
        pickRow(*search->secondDrop, second);
        if (third < 0) return;
        ASSERT_TRUE(search->thirdDrop);
        pickRow(*search->thirdDrop, third);
    }

    const std::shared_ptr<ui::Button>& menuTab(int tag) const {
        return search->menuButtons[static_cast<std::size_t>(tag - QivSearchViewController::kClassMenuTag)];
    }
    void tapMenu(int tag) { ui::testing::tap(*menuTab(tag)); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<QivSearchViewController> search;
};

}  // namespace kovi::testing
