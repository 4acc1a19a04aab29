/*
 * Shows the web page that publishes goods of one class. viewDidLoad creates the web view, clears
 * cached responses and then loads the address built by publishingAddress. gcm, pType and videoUrl
 * are read once there, so the caller sets them before the view loads.
 */
#include "app/seller/QivFillInfoViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/model/DataStore.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/net/UrlEncoding.hpp"
#include "platform/ui/NavigationItem.hpp"

std::string QivFillInfoViewController::publishingAddress(int classId, int pType, const std::string& videoUrl,
                                                         const std::string& key) {
    // kPagePath already contains the question mark, so each further value is joined with &.
    return QivConfig::shared().webHost() + kPagePath + "&class_id=" + std::to_string(classId) +
           "&ptype=" + std::to_string(pType) + "&videourl=" + net::percentEncode(videoUrl) +
           "&key=" + net::percentEncode(key);
}

void QivFillInfoViewController::viewDidLoad() {
    setTitle("发布作品");
    setEdgesForExtendedLayout(ui::RectEdges::None);
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<QivFillInfoViewController>(), &QivFillInfoViewController::backBtnClick)));
    view()->setBackgroundColor(gfx::Color::white());
    const gfx::Size size = view()->frame().size;
    addWebView({0, 0, size.width, size.height}, QivConfig::shared().webHost());
    // Gives the optional a value before it is dereferenced below, as only a video brings an
    // address.
    if (!videoUrl) videoUrl = "";
    const std::string address =
        publishingAddress(gcm ? gcm->gc_id : 0, pType, *videoUrl, DataStore::curMemberKey());
    // A page published before must not come back from the cache.
    ui::WebView::removeAllCachedResponses();
    load(address);
    addRefreshForWebview();
}

void QivFillInfoViewController::backBtnClick() { popScreen(*this); }
