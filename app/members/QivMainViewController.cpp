/*
 * Keeps a member page in step with whoever is signed in and shows a count of their news on a
 * badge. Each appearance and each kReloadNotification run loadingMemberData, which clears another
 * member's content before the base class loads the current one. The count takes its own path:
 * loadNewsCount stores it in newsCount_ and showNews writes it to the label that rightButton
 * creates. Either the count or the label may come first, so both sides call showNews.
 */
#include "app/members/QivMainViewController.hpp"

#include "app/members/UserInfoView.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"

void QivMainViewController::initWithMemberId(int memberId) {
    MemberPageController::initWithMemberId(memberId != 0 ? memberId : DataStore::curMemberId());
    setTitle("个人主页");
}

void QivMainViewController::viewDidLoad() {
    MemberPageController::viewDidLoad();
    count = 0;
    member_id_ = DataStore::curMemberId();
    loadingMemberData();
    auto self = weakSelf<QivMainViewController>();
    // This reloads the member only; the news count is fetched again by viewWillAppear.
    base::NotificationCenter::defaultCenter().addObserver(
        sharedSelf<QivMainViewController>(), kReloadNotification,
        base::bind(self, [](QivMainViewController& page, const base::Notification&) { page.loadingMemberData(); }));
}

void QivMainViewController::viewWillAppear(bool) {
    ++count;
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
    member_id_ = DataStore::curMemberId();
    loadingMemberData();
    // Must run before viewDidAppear, which relies on the newsFresh_ flag that this call resets.
    loadNewsCount();
}

void QivMainViewController::viewDidAppear(bool animated) {
    MemberPageController::viewDidAppear(animated);
    // Yesterday's badge goes until this appearance's counters come, unless
    // they came first.
    if (newsFresh_) return;
    newsCount_ = 0;
    showNews();
}

// Whoever is signed in now, quietly: the page keeps what it shows on a failure.
void QivMainViewController::loadingMemberData() {
    member_id_ = DataStore::curMemberId();
    // A visitor has no page of their own, and sees nothing of the member before.
    const bool someoneElse = model_ && model_->member_id != member_id_;
    // If the page holds member 7 and 9 is now signed in, 7 is cleared before 9 is asked for, so a
    // failed request cannot leave 7 on show. A reload for the same member clears nothing.
    if ((!DataStore::isLogin() || someoneElse) && isViewLoaded()) clearMember();
    if (!DataStore::isLogin()) return;
    MemberPageController::loadingMemberData();
}

void QivMainViewController::showTitle(const MemberModel& member) {
    if (UserInfoView::isOwn(member)) setTitle("个人主页");
}

void QivMainViewController::wireHeader(UserInfoView& header) {
    // Reads model_ without a null check, so a member must be loaded before the header is wired.
    // Only the member's own header gets the QR code action.
    if (!UserInfoView::isOwn(*model_)) return;
    // The action is stored on this very button, so a strong pointer in it would make the button
    // keep itself alive.
    std::weak_ptr<ui::Button> button = header.qrcodeView;
    header.qrcodeView->addAction(base::bind(weakSelf<QivMainViewController>(),
                                            [button](QivMainViewController& page) {
                                                if (auto sender = button.lock()) page.qrcodeViewClicked(*sender);
                                            }),
                                 ui::ControlEvents::TouchUpInside);
}

bool QivMainViewController::asksDynamicsOf(const MemberModel& member) const {
    // Compares with the session at the time of the call, not with the stored member_id_.
    return member.member_id == DataStore::curMemberId();
}

void QivMainViewController::dynamicsChanged() {
    if (!dataArray().empty()) {
        // The empty view replaces the "no posts" text that an earlier empty list may have left as
        // the footer.
        mTableView()->setTableFooterView(ui::makeView<ui::View>());
        return;
    }
    auto label = ui::makeView<ui::Label>({18, 20, 100, 30});
    label->setText(kNoPostsText);
    label->setTextColor(gfx::Color::fromWhite(0.5));
    auto footer = ui::makeView<ui::View>({0, 0, view()->bounds().width(), 50});
    footer->addSubview(label);
    mTableView()->setTableFooterView(footer);
}

// Whatever the own page opens covers the tab bar; the page never hides it itself.
void QivMainViewController::open(const std::shared_ptr<ui::ViewController>& screen) {
    // Has to be set before the base class opens the screen, as the flag is read when it is pushed.
    if (screen) screen->setHidesBottomBarWhenPushed(true);
    MemberPageController::open(screen);
}

std::shared_ptr<ui::BarButtonItem> QivMainViewController::rightButton() {
    auto container = ui::makeView<ui::View>({0, 0, 80, 40});
    const bool own = ownById();
    const std::string image = own ? "message.png" : "chatmessage.png";
    auto picture = gfx::Image::named(image);
    // The button takes half the picture's size: 40 by 40 gives 20 by 20. A picture that cannot be
    // found gives a zero size instead of a null access.
    const gfx::Size size = picture ? gfx::Size{picture->size().width / 2, picture->size().height / 2} : gfx::Size{};
    auto self = weakSelf<QivMainViewController>();
    // Both choices are converted to one callback type because the conditional needs a common type
    // and the two binds may differ.
    rightBtn = barButton(image, {25, 15, size.width, size.height},
                         own ? base::Callback<void()>(base::bind(self, &QivMainViewController::editClicked))
                             : base::Callback<void()>(base::bind(self, &QivMainViewController::talkMessage)));
    if (own) {
        // A 12-point square with a corner radius of 6 makes a circle. On a button 20 wide it
        // starts at 15, so it hangs over the top right corner.
        tipsLabel = ui::makeView<ui::Label>({size.width - 5, -5, 12, 12});
        tipsLabel->setFont(gfx::Font::system(8));
        tipsLabel->setTextAlignment(gfx::TextAlignment::Center);
        tipsLabel->setBackgroundColor(gfx::Color::fromRGB(94, 185, 192));
        tipsLabel->layer()->setCornerRadius(6);
        tipsLabel->setClipsToBounds(true);
        rightBtn->addSubview(tipsLabel);
        // The count may have arrived before this label existed, so it is shown at once.
        showNews();
    } else {
        // Forgets the label of an earlier button, and showNews then does nothing.
        tipsLabel = nullptr;
    }
    shareBtn = barButton("shareImg", {60, 15, 20, 20}, base::bind(self, &QivMainViewController::shareBtnClick));
    container->addSubview(rightBtn);
    container->addSubview(shareBtn);
    auto item = std::make_shared<ui::BarButtonItem>();
    item->initWithCustomView(container);
    return item;
}

void QivMainViewController::talkMessage() {
    openChat(0);
}

void QivMainViewController::showNews() {
    if (!tipsLabel) return;
    tipsLabel->setText(newsCount_ <= 0 ? "0" : std::to_string(newsCount_));
    tipsLabel->setHidden(newsCount_ <= 0);
}

void QivMainViewController::loadNewsCount() {
    // Marks the count as old until this request answers. With 5 on the badge, an answer of 3 that
    // comes before viewDidAppear stays; otherwise viewDidAppear hides the badge and the 3 appears
    // later. A failed request leaves the flag false, so the badge stays hidden.
    newsFresh_ = false;
    if (!DataStore::isLogin()) return;
    SnsFriendModel::member_new_messagesWithkey(
        DataStore::curMemberKey(), {},
        base::bind(weakSelf<QivMainViewController>(),
                   [](QivMainViewController& page, const std::shared_ptr<SnsFriendModel>& news) {
                       if (!news) return;
                       // The badge shows one total: 2 comments, 1 attention and 4 responses give
                       // 7.
                       page.newsCount_ = news->new_comments_num + news->new_attentions_num + news->new_responds_num;
                       page.newsFresh_ = true;
                       page.showNews();
                   }),
        {});
}
