// The chat screen's opening, views and life cycle.

#include "app/chat/ChatViewController.hpp"

#include "app/chat/ChatRefreshDrop.hpp"
#include "app/chat/IMAlertView.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/model/MemberChatInfo.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/RobotManager.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/Text.hpp"
#include "platform/base/UserDefaults.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

const gfx::Color kScreenBackground = gfx::Color::fromRGB(248, 248, 248);
const gfx::Color kMorePanelBackground = gfx::Color::fromRGB(240, 242, 247);

}  // namespace

ChatViewController::~ChatViewController() {
    // The queue's work uses the screen: it ends before the screen does.
    if (messageQueue_) messageQueue_->sync([] {});
    if (tableView) {
        tableView->setDelegate({});
        tableView->setDataSource({});
    }
    if (slimeView) slimeView->setDelegate({});
    if (chatToolBar) chatToolBar->delegate.reset();
    auto& device = IMCDDeviceManager::sharedInstance();
    if (isPlayingAudio_) device.stopPlaying();
    if (device.delegate().get() == static_cast<IMCDDeviceManagerDelegate*>(this)) device.setDelegate({});
    base::NotificationCenter::defaultCenter().removeObserver(this);
    im::ImClient::shared().chatManager().removeListener(this);
    leaveRoomsAndCalls();
    if (imagePicker) imagePicker->dismissViewControllerAnimated(true);
}

void ChatViewController::initWithChatter(const std::string& chatter, bool isGroup) {
    initWithChatter(chatter, isGroup ? im::ImConversationType::GroupChat : im::ImConversationType::Chat);
}

void ChatViewController::initWithChatter(const std::string& chatter, im::ImConversationType conversationType) {
    ui::ViewController::init();
    isPlayingAudio_ = false;
    chatter_ = chatter;
    conversationType_ = conversationType;
    messages.clear();
    isRobot_ = RobotManager::sharedInstance().isRobotWithUsername(chatter);
    conversation_ = im::ImClient::shared().chatManager().conversationForChatter(chatter, conversationType);
    // Short names are the service's own accounts ("admin" among them), never
    // members; groups and rooms have no member behind them.
    if (conversationType == im::ImConversationType::Chat && chatter != kAdmin &&
        base::text::length(chatter) > kLongestNonMemberChatter) {
        MemberModel::getHX_avatarWithHX_userName(
            chatter, {},
            base::bind(weakSelf<ChatViewController>(),
                       [](ChatViewController& screen, const std::vector<MemberModelPtr>& members) {
                           screen.memberArrived(members);
                       }),
            {});
    }
    if (conversation_) conversation_->markAllMessagesAsRead(true);
}

void ChatViewController::memberArrived(const std::vector<MemberModelPtr>& members) {
    if (members.empty() || !members.front()) return;
    const auto& member = members.front();
    setTitle(member->member_nick);
    if (!conversation_ || member->HX_userName != chatter_) return;
    auto ext = conversation_->ext();
    if (!ext.is_object()) ext = base::Value::object();
    ext[kMemberInfoKey] = memberChatInfo(member);
    conversation_->setExt(std::move(ext));
    conversation_->markAllMessagesAsRead(true);
}

void ChatViewController::loadView() {
    ui::ViewController::loadView();
    // Up to the bars and no further: the input bar stays above the screen's bottom edge.
    setEdgesForExtendedLayout(ui::RectEdges::None);
}

void ChatViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    registerBecomeActive();
    observeRecordingInterruptions();
    auto root = view();
    root->setBackgroundColor(kScreenBackground);

    IMCDDeviceManager::sharedInstance().setDelegate(weakSelf<IMCDDeviceManagerDelegate>());
    auto& chat = im::ImClient::shared().chatManager();
    chat.removeListener(this);
    chat.addListener(weakSelf<im::ChatListener>());

    messageQueue_ = base::WorkQueue::makeSerial("kovi.chat.messages");
    isScrollToBottom_ = true;

    auto self = weakSelf<ChatViewController>();
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(base::bind(self, &ChatViewController::back)));
    auto right = ui::Button::buttonWithType(ui::ButtonType::Custom);
    if (isChatGroup()) {
        right->setFrame({0, 0, 60, 44});
        right->setImage(gfx::Image::named("group_detail"), ui::ControlState::Normal);
        right->addAction(base::bind(self, &ChatViewController::showRoomContact), ui::ControlEvents::TouchUpInside);
    } else {
        right->setFrame({0, 0, 44, 44});
        right->setImage(gfx::Image::named("delete"), ui::ControlState::Normal);
        right->addAction(base::bind(self, [](ChatViewController& screen) { screen.removeAllMessages(); }),
                         ui::ControlEvents::TouchUpInside);
    }
    auto rightItem = std::make_shared<ui::BarButtonItem>();
    rightItem->initWithCustomView(right);
    navigationItem()->setRightBarButtonItem(rightItem);

    const gfx::Rect bounds = root->bounds();
    const double barHeight = DXMessageToolBar::defaultHeight();
    chatToolBar = ui::makeView<DXMessageToolBar>({0, bounds.height() - barHeight, bounds.width(), barHeight});
    chatToolBar->setAutoresizingMask(ui::Autoresizing::FlexibleRightMargin | ui::Autoresizing::FlexibleTopMargin);
    chatToolBar->delegate = weakSelf<DXMessageToolBarDelegate>();
    auto more = std::make_shared<DXChatBarMoreView>();
    more->initWithFrame({0, barHeight, chatToolBar->frame().width(), 80},
                        isChatGroup() ? DXChatBarMoreView::kChatTypeGroup : DXChatBarMoreView::kChatTypeChat);
    more->setBackgroundColor(kMorePanelBackground);
    more->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
    chatToolBar->moreView = more;

    tableView = std::make_shared<ui::TableView>();
    tableView->initWithFrame_style({0, 0, bounds.width(), bounds.height() - barHeight}, ui::TableViewStyle::Plain);
    tableView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    tableView->setBackgroundColor(kScreenBackground);
    tableView->setTableFooterView(ui::makeView<ui::View>());
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    tableView->setDataSource(weakSelf<ui::TableViewDataSource>());

    slimeView = makeChatRefreshDrop(bounds.width(), weakSelf<ui::RefreshDropViewDelegate>());

    root->addSubview(tableView);
    tableView->addSubview(slimeView);
    root->addSubview(chatToolBar);
    more->setDelegate(weakSelf<DXChatBarMoreViewDelegate>());

    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction(base::bind(self, [](ChatViewController& screen) { screen.keyBoardHidden(); }));
    root->addGestureRecognizer(tap);
    addBubbleGestures();

    loadMoreMessagesFrom(base::Date::now().milliseconds() + 1, kPageSize, false);
    observeRoomsAndCalls();
}

void ChatViewController::registerBecomeActive() {
    base::NotificationCenter::defaultCenter().addObserver(
        sharedSelf<ChatViewController>(), ui::Application::kDidBecomeActiveNotification,
        base::bind(weakSelf<ChatViewController>(),
                   [](ChatViewController& screen, const base::Notification&) { screen.didBecomeActive(); }));
}

void ChatViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(true);
    base::UserDefaults::standard().setBool(false, kShowPickerKey);
    if (isScrollToBottom_) {
        scrollViewToBottom(false);
    } else {
        // One return from a picture, a video or a place keeps the position.
        isScrollToBottom_ = true;
    }
    setIsInvisible(false);
}

void ChatViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (conversation_) conversation_->markAllMessagesAsRead(true);
    IMCDDeviceManager::sharedInstance().disableProximitySensor();
    setIsInvisible(true);
}

void ChatViewController::back() {
    // A conversation that never got a message leaves no trace in the list.
    if (conversation_ && !conversation_->latestMessage()) {
        im::ImClient::shared().chatManager().removeConversationByChatter(chatter_, false, true);
    }
    popScreen(*this, true);
}

void ChatViewController::keyBoardHidden() {
    if (chatToolBar) chatToolBar->endEditing(true);
}

void ChatViewController::didChangeFrameToHeight(double toHeight) {
    auto root = view();
    auto table = tableView;
    ui::View::animate(0.3, [root, table, toHeight] {
        gfx::Rect f = table->frame();
        f.size.height = root->bounds().height() - toHeight;
        table->setFrame(f);
    });
    scrollViewToBottom(false);
}

void ChatViewController::removeAllMessages() {
    if (dataSource.empty()) {
        showHint(*this, base::localizedOr("message.noMessage", ""));
        return;
    }
    IMAlertView::showAlertWithTitle(
        base::localizedOr("prompt", ""), base::localizedOr("sureToDelete", ""),
        base::bind(weakSelf<ChatViewController>(),
                   [](ChatViewController& screen, int index, IMAlertView&) {
                       if (index == 1) screen.clearConversation();
                   }),
        base::localizedOr("cancel", ""), {base::localizedOr("ok", "")});
}

void ChatViewController::clearConversation() {
    if (conversation_) conversation_->removeAllMessages();
    messages.clear();
    dataSource.clear();
    chatTagDateMs_ = 0;
    tableView->reloadData();
}
