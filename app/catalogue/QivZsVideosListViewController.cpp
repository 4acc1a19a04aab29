/*
 * Serves a member's videos page by page, and sets up a second list titled with the member's nick;
 * that one needs initWithNick before its view loads.
 */
#include "app/catalogue/QivZsVideosListViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "platform/ui/NavigationItem.hpp"

void QivZsVideosListViewController::requestPage(int page, QivStartBlock start, QivListBlock<GoodsModel> done,
                                                QivFaileBlock failed) {
    // Here the start callback comes before the page number, unlike in the paintings and clothes
    // requests, and no sort is sent.
    SnsFriendModel::friends_videosWithmember_id(member_id, std::move(start), page, std::move(done), std::move(failed));
}

void QivUserVideoListViewController::initWithNick(const std::string& nick, int memberId) {
    init();
    nick_ = nick;
    member_id = memberId;
}

// The base viewDidLoad is not called, so title, back button, grid and first load are all set up
// here.
void QivUserVideoListViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    setTitle(nick_ + "的影像");
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(base::bind(
        weakSelf<QivUserVideoListViewController>(),
        [](QivUserVideoListViewController& s, ui::Control&) { s.backButtonClicked(); })));
    createCollection();
    dataRefresh();
}
