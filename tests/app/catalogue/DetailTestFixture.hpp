#pragma once
// The goods detail in a navigation stack of a key window, against the fake
// marketplace: goods records as the server sends them, pictures it serves,
// the app's own pictures, and its start-up hooks for the screens the detail
// opens.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/KoviStart.hpp"
#include "app/QivCore/BaseModel.hpp"
#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"
#include "tests/app/widgets/WidgetTestSupport.hpp"

namespace kovi::testing {

class DetailTest : public QivTest {
protected:
    DetailTest() {
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        window->setBackgroundColor(gfx::Color::white());
        kovi::registerScreens();
    }

    // A goods record as the detail operations answer it.
    static base::Value goodsRecord(int goodsId) {
        return {{"goods_id", std::to_string(goodsId)},
                {"goods_name", "江南春雨"},
                {"goods_jingle", "宣纸设色，写江南三月烟雨中的小桥人家。"},
                {"goods_price", "3800.00"},
                {"goods_material", "宣纸"},
                {"goods_size", "68cm×136cm"},
                {"goods_storage", "12"},
                {"goods_salenum", "3"},
                {"goods_praise_num", "27"},
                {"goods_despise_num", "1"},
                {"goods_share_num", "9"},
                {"goods_transpond_num", "4"},
                {"praise_state", "-1"},
                {"is_favorites", false},
                {"time_tobegin", ""},
                {"images", base::Value::array()},
                {"seller_info",
                 {{"member_id", "15"},
                  {"member_nick", "墨林"},
                  {"member_name", "molin"},
                  {"member_sex", "1"},
                  {"member_is_vip", "1"},
                  {"member_cityname", "杭州市"},
                  {"member_profile", "山水画家"}}}};
    }

    static std::string okReply(const base::Value& datas) {
        return base::Value{{"state", 1}, {"datas", datas}}.dump();
    }

    void serveDetail(const std::string& act, const std::string& op, const base::Value& record) {
        server.on(act, op, okReply(record));
    }

    void signIn() {
        DataStore::setCurMember(makeRecord<MemberModel>({{"member_id", 15}, {"member_name", "buyer"}, {"key", "k1"}}));
        server.on("member_cart", "cart_list", okReply(base::Value::array()));
    }

    // Pushes a detail for the goods over a first screen and waits for its table.
    std::shared_ptr<QivPaintDetailViewController> open(int goodsId, int categoryType, int isVedio = 0,
                                                       int intoHome = 0) {
        auto detail = std::make_shared<QivPaintDetailViewController>();
        detail->init();
        detail->goods = makeRecord<GoodsModel>({{"goods_id", goodsId}});
        detail->categoryType = categoryType;
        detail->isVedio = isVedio;
        detail->intoHome = intoHome;
        nav = ui::testing::pushOverFirstScreen(*window, detail);
        return detail;
    }

    // The goods arrived and the table shows them (a failed load shows an empty table).
    static bool loaded(const QivPaintDetailViewController& detail) {
        return detail.tableView() != nullptr && detail.tableViewHeader() != nullptr;
    }

    // The requests of one operation, oldest first.
    std::vector<RecordedRequest> requestsOf(const std::string& op) const {
        std::vector<RecordedRequest> found;
        for (const auto& request : server.requests()) {
            if (request.op() == op) found.push_back(request);
        }
        return found;
    }

    static bool showsHUD(const std::string& text) {
        auto texts = ui::testing::hudTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
};

}  // namespace kovi::testing
