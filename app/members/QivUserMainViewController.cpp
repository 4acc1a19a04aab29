#include "app/members/QivUserMainViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/foundation/IconButton.hpp"
#include "app/members/UserInfoView.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationBar.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"

void QivUserMainViewController::viewDidLoad() {
    MemberPageController::viewDidLoad();
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<QivUserMainViewController>(), &QivUserMainViewController::backButtonClicked)));
}

void QivUserMainViewController::viewWillAppear(bool) {
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, false);
        nav->navigationBar()->setHidden(false);
    }
    if (member_id_ == 0) member_id_ = DataStore::curMemberId();
    loadingMemberData();
}

void QivUserMainViewController::viewDidAppear(bool animated) {
    MemberPageController::viewDidAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
    if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(true);
}

void QivUserMainViewController::backButtonClicked() { popScreen(*this); }

void QivUserMainViewController::showTitle(const MemberModel& member) {
    if (UserInfoView::isOwn(member)) {
        setTitle("个人主页");
        return;
    }
    setTitle((member.member_nick.empty() ? member.member_name : member.member_nick) + "个人主页");
}

void QivUserMainViewController::wireHeader(UserInfoView& header) {
    auto self = weakSelf<QivUserMainViewController>();
    header.chatWithMeBt->addAction(base::bind(self, &QivUserMainViewController::chatMessageBtnClick),
                                   ui::ControlEvents::TouchUpInside);
    std::weak_ptr<ui::Button> button = header.qrcodeView;
    const bool own = UserInfoView::isOwn(*model_);
    header.qrcodeView->addAction(base::bind(self,
                                            [button, own](QivUserMainViewController& page) {
                                                auto sender = button.lock();
                                                if (!sender) return;
                                                if (own) {
                                                    page.qrcodeViewClicked(*sender);
                                                } else {
                                                    page.addUser(*sender);
                                                }
                                            }),
                                 ui::ControlEvents::TouchUpInside);
}

std::shared_ptr<ui::BarButtonItem> QivUserMainViewController::rightButton() {
    const bool own = ownById();
    const std::string image = own ? "message.png" : "shareImg.png";
    auto picture = gfx::Image::named(image);
    const gfx::Size size = picture ? gfx::Size{picture->size().width / 2, picture->size().height / 2} : gfx::Size{};
    auto self = weakSelf<QivUserMainViewController>();
    auto button = barButton(image, {30, 0, size.width, size.height},
                            own ? base::Callback<void()>(base::bind(self, &QivUserMainViewController::editClicked))
                                : base::Callback<void()>(base::bind(self, &QivUserMainViewController::shareBtnClick)));
    auto item = std::make_shared<ui::BarButtonItem>();
    item->initWithCustomView(button);
    return item;
}

void QivUserMainViewController::chatMessageBtnClick() {
    if (!DataStore::isLogin()) {
        HUDHelper::addHUDInView(view(), "请登录", 1.0);
        return;
    }
    if (clickCount == kFromChat) {
        popScreen(*this);
        return;
    }
    openChat(kFromChat);
}

void QivUserMainViewController::addUser(ui::Button& sender) {
    if (!DataStore::isLogin() || !model_) {
        HUDHelper::addHUDInView(view(), "请登录", 1.0);
        return;
    }
    const bool unfollow = sender.titleForState(ui::ControlState::Normal) == UserInfoView::kUnfollowTitle;
    auto self = weakSelf<QivUserMainViewController>();
    // The header shows the new state and count at once; the next load of the
    // page brings the server's.
    auto done = RequestHUD::hidingSpinner(self, [unfollow](QivUserMainViewController& page, const std::string&) {
        if (const auto& header = page.userInfoView(); header && header->curModel == page.model_) {
            header->followChanged(!unfollow);
        }
        page.model_->is_friend = unfollow ? 0 : 1;
        if (!unfollow) page.mTableView()->reloadData();
    });
    const auto action = unfollow ? &SnsFriendModel::member_friend_delWithkey : &SnsFriendModel::member_friend_addWithkey;
    action(DataStore::curMemberKey(), model_->member_id, RequestHUD::spinner(self, "操作中。。。"), std::move(done),
           RequestHUD::failureText(self));
}
