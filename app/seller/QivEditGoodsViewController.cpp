/*
 * Shows the web page that edits one piece of goods. editingAddress joins the configured host, the
 * goods' common id, the kind and the member's key, and viewDidLoad creates the web view before it
 * loads that address. gm and pType are read once there, so they must be set before the view loads.
 */
#include "app/seller/QivEditGoodsViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/model/DataStore.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/net/UrlEncoding.hpp"
#include "platform/ui/NavigationItem.hpp"

std::string QivEditGoodsViewController::editingAddress(int commonId, int pType, const std::string& key) {
    // The key is percent-encoded, so an & or = inside it can't break up the query.
    return QivConfig::shared().webHost() + kPagePath + "&commonid=" + std::to_string(commonId) +
           "&ptype=" + std::to_string(pType) + "&key=" + net::percentEncode(key);
}

void QivEditGoodsViewController::viewDidLoad() {
    setTitle("编辑作品");
    setEdgesForExtendedLayout(ui::RectEdges::None);
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<QivEditGoodsViewController>(), &QivEditGoodsViewController::backBtnClick)));
    view()->setBackgroundColor(gfx::Color::white());
    const gfx::Size size = view()->frame().size;
    addWebView({0, 0, size.width, size.height}, QivConfig::shared().webHost());
    // Without goods the page is asked for with id 0.
    load(editingAddress(gm ? gm->goods_commonid : 0, pType, DataStore::curMemberKey()));
    addRefreshForWebview();
}

void QivEditGoodsViewController::backBtnClick() { popScreen(*this); }
