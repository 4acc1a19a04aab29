#include "app/contacts/GroupBansViewController.hpp"

#include "app/contacts/ContactsCommon.hpp"
#include "app/contacts/GroupScreens.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/Format.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"

void GroupBansViewController::initWithGroup(const im::ImGroup& shown) {
    BaseViewController::init();
    group = shown;
    isUpdate = false;
    isEditing = false;
}

void GroupBansViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    setTitle(groupText("title.groupBlackList"));
    auto self = weakSelf<GroupBansViewController>();
    navigationItem()->setLeftBarButtonItem(
        chatBackItem(base::bind(self, [](GroupBansViewController& s) { s.back(); })));
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->setCancelsTouchesInView(false);
    tap->addAction(base::bind(self, &GroupBansViewController::tapView));
    view()->addGestureRecognizer(tap);
    view()->addSubview(scrollView());
    fetchGroupBans();
}

const std::shared_ptr<ui::ScrollView>& GroupBansViewController::scrollView() {
    if (!scrollView_) {
        scrollView_ = ui::makeView<ui::ScrollView>({10, 10, view()->frame().size.width - 20, MemberGrid::kTile});
        scrollView_->setTag(0);
        scrollView_->setBackgroundColor(gfx::Color::clear());
        longPress_ = std::make_shared<ui::LongPressGestureRecognizer>();
        longPress_->setMinimumPressDuration(0.5);
        longPress_->addAction(
            base::bind(weakSelf<GroupBansViewController>(), &GroupBansViewController::longPressAction));
        scrollView_->addGestureRecognizer(longPress_);
    }
    return scrollView_;
}

void GroupBansViewController::tapView(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizerState::Ended || !isEditing) return;
    setScrollViewEditing(false);
    isEditing = false;
}

void GroupBansViewController::longPressAction(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizerState::Began || isEditing) return;
    setScrollViewEditing(true);
    isEditing = true;
}

void GroupBansViewController::back() {
    if (isUpdate) base::NotificationCenter::defaultCenter().post("GroupBansChanged");
    popScreen(*this, true);
}

void GroupBansViewController::fetchGroupBans() {
    showHudInView(*this, view(), groupText("group.ban.fetching"));
    base::Callback<void(const std::vector<std::string>&, const im::ImErrorOpt&)> fetched = base::bind(
        weakSelf<GroupBansViewController>(),
        [](GroupBansViewController& s, const std::vector<std::string>& bans, const im::ImErrorOpt& error) {
            hideHud(s);
            if (error) {
                showHint(s, base::format(groupText("group.ban.fetchFail"), error->description));
                return;
            }
            s.group.bans = bans;
            s.refreshScrollView();
        });
    im::ImClient::shared().groupManager().fetchGroupBans(
        group.groupId,
        [fetched](const std::vector<std::string>& bans, const im::ImErrorOpt& error) mutable { fetched(bans, error); });
}

void GroupBansViewController::refreshScrollView() {
    auto grid = scrollView();
    MemberGrid::reset(*grid, view()->frame().size.width, group.bans.size());
    const std::string me = signedInChatUser();
    auto self = weakSelf<GroupBansViewController>();
    for (std::size_t k = 0; k < group.bans.size(); ++k) {
        auto tile = MemberGrid::tile(k, group.bans[k], [self](int index) {
            if (auto screen = self.lock()) screen->releaseBan(index);
        });
        tile->setEditing(group.bans[k] != me && isEditing);
        grid->addSubview(tile);
    }
}

void GroupBansViewController::setScrollViewEditing(bool editing) {
    const std::string me = signedInChatUser();
    for (const auto& subview : scrollView()->subviews()) {
        auto tile = std::dynamic_pointer_cast<ContactView>(subview);
        if (tile && tile->remark() != me) tile->setEditing(editing);
    }
}

void GroupBansViewController::releaseBan(int index) {
    if (index < 0 || index >= static_cast<int>(group.bans.size())) return;
    isUpdate = true;
    showHudInView(*this, view(), groupText("group.ban.removing"));
    base::Callback<void(const std::optional<im::ImGroup>&, const im::ImErrorOpt&)> released = base::bind(
        weakSelf<GroupBansViewController>(),
        [](GroupBansViewController& s, const std::optional<im::ImGroup>& changed, const im::ImErrorOpt& error) {
            hideHud(s);
            if (error || !changed) {
                showHint(s, error ? error->description : groupText("group.setting.fail"));
                return;
            }
            s.group = *changed;
            s.refreshScrollView();
        });
    im::ImClient::shared().groupManager().unblockOccupants(
        {group.bans[static_cast<std::size_t>(index)]}, group.groupId,
        [released](const std::optional<im::ImGroup>& changed, const im::ImErrorOpt& error) mutable {
            released(changed, error);
        });
}
