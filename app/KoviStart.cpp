/*
 * Connects the app's parts at start and takes them down at the end. registerScreens fills shared
 * tables with closures: storyboard scenes, the screen directory, the live room's borrowed parts,
 * and the shell and chat hooks. Code elsewhere asks these tables for a screen and need not include
 * its class. launchApplication fills the tables before it launches the delegate, since a screen
 * may ask for another as soon as it is up. The staging functions prepare the simulated phone of a
 * desktop run, and endApplication releases the screens before the process's statics go.
 */
#include "app/KoviStart.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/addresses/AddressViewController.hpp"
#include "app/addresses/NewAddressViewController.hpp"
#include "app/catalogue/QivMyLoveViewController.hpp"
#include "app/catalogue/QivNewHomePageController.hpp"
#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/catalogue/QivVideoListViewController.hpp"
#include "app/catalogue/QivZsClothiesCollectionViewController.hpp"
#include "app/catalogue/QivZsPaintListViewController.hpp"
#include "app/catalogue/QivZsVideosListViewController.hpp"
#include "app/catalogue/ZsAddViewController.hpp"
#include "app/chat/ChatListViewController.hpp"
#include "app/chat/ChatSendHelper.hpp"
#include "app/chat/ChatViewController.hpp"
#include "app/chat/IMCDDeviceManager.hpp"
#include "app/chat/IMChatTimeCell.hpp"
#include "app/chat/MainViewController.hpp"
#include "app/chat/MessageModelManager.hpp"
#include "app/chat/NSDate+Category.hpp"
#include "app/chat/QivHXMessageToolBar.hpp"
#include "app/chat/QivMessageTableViewCell.hpp"
#include "app/checkout/FirmOrderViewController.hpp"
#include "app/checkout/PayMentWayViewController.hpp"
#include "app/checkout/QIVCartViewController.hpp"
#include "app/checkout/QivMyVoucherViewController.hpp"
#include "app/checkout/QivPublishShopCarViewController.hpp"
#include "app/checkout/QivVideoDownLoadViewController.hpp"
#include "app/contacts/ApplyViewController.hpp"
#include "app/contacts/CallViewController.hpp"
#include "app/contacts/ChatGroupDetailViewController.hpp"
#include "app/contacts/ChatroomDetailViewController.hpp"
#include "app/contacts/ContactsViewController.hpp"
#include "app/contacts/SettingsViewController.hpp"
#include "app/feed/NoticeToUserViewController.hpp"
#include "app/feed/PicBrowserOfAddImgViewController.hpp"
#include "app/feed/PulishImageScview.hpp"
#include "app/feed/QivArtCirclesViewController.hpp"
#include "app/feed/QivDynamicCommentViewController.hpp"
#include "app/feed/QivUserDynamicViewController.hpp"
#include "app/foundation/AdditionsObserver.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/live/PublishVideoPlayViewController.hpp"
#include "app/live/QivMainVideoViewController.hpp"
#include "app/live/QivMyVideoViewController.hpp"
#include "app/live/QivPlayHallViewController.hpp"
#include "app/live/QivVideoBrowserViewController.hpp"
#include "app/members/AuthorizeViewController.hpp"
#include "app/members/QivAddFriendsViewController.hpp"
#include "app/members/QivChangePwdViewController.hpp"
#include "app/members/QivForgetpwdViewController.hpp"
#include "app/members/QivFollowViewController.hpp"
#include "app/members/QivMainViewController.hpp"
#include "app/members/QivMessageViewController.hpp"
#include "app/members/QivUserMainViewController.hpp"
#include "app/members/QivPrivateMessageViewController.hpp"
#include "app/members/QivRegisterViewController.hpp"
#include "app/model/DataStore.hpp"
#include "app/orders/QivBuyerOrderMangeViewController.hpp"
#include "app/orders/QivPublishOrderViewController.hpp"
#include "app/orders/QivPublishRefundViewController.hpp"
#include "app/seller/QivBuyAndSellViewController.hpp"
#include "app/seller/QivNewPublishSelectClassViewController.hpp"
#include "app/seller/QivNewPublishViewController.hpp"
#include "app/seller/QivQianyanViewController.hpp"
#include "app/shell/AppDelegate.hpp"
#include "platform/media/WebPageFiles.hpp"
#include "app/shell/QivMineViewController.hpp"
#include "app/shell/QivRootViewController.hpp"
#include "app/shell/QivUserSettingsViewController.hpp"
#include "app/shell/ShellHooks.hpp"
#include "app/widgets/ChatNotices.hpp"
#include "app/wallet/QivChangePayPwdViewController.hpp"
#include "app/wallet/QivWithDrawAndExchargeViewController.hpp"
#include "app/widgets/LiveRoomParts.hpp"
#include "app/widgets/QivPlaceholderViewController.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/Bundle.hpp"
#include "platform/base/Files.hpp"
#include "platform/base/Locale.hpp"
#include "platform/base/Log.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/TimeZone.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/Location.hpp"
#include "platform/media/PhotoLibrary.hpp"
#include "platform/media/VideoCapture.hpp"
#include "platform/media/testing/TestMovie.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Storyboard.hpp"
#include "platform/ui/Window.hpp"
#include "services/live/WebVideo.hpp"
#include "services/pay/AlipayService.hpp"
#include "services/pay/PaymentScript.hpp"

namespace kovi {

namespace {

// The live room's input bar hands its delegate's calls to the room chat.
class LiveRoomBarDelegate : public QivHXMessageToolBarDelegate {
public:
    LiveRoomBarDelegate(base::Callback<void(double)> height, base::Callback<void(const std::string&)> send)
        : height_(std::move(height)), send_(std::move(send)) {}
    void didChangeFrameToHeight(double height) override { height_(height); }
    void didSendText(const std::string& text) override { send_(text); }

private:
    // Both callbacks are called without a test for an empty one, so whoever asks for the input bar
    // has to pass both.
    base::Callback<void(double)> height_;
    base::Callback<void(const std::string&)> send_;
};

// The start form's grid tells its "+" tile here.
class LiveRoomGridDelegate : public SZAddImagedelegate {
public:
    explicit LiveRoomGridDelegate(base::Callback<void()> addTapped) : addTapped_(std::move(addTapped)) {}
    void isAddImageFunc() override { addTapped_(); }

private:
    base::Callback<void()> addTapped_;
};

// The remind picker that hands its choice to the start form.
class LiveRoomRemindPicker : public NoticeToUserViewController, public NoticeToUserViewControllerDelegate {
public:
    // Filled in by remindPicker after construction. selectedUserConfirm calls it untested, so it
    // must be set before the picker is shown.
    base::Callback<void(const std::vector<SnsFriendModelPtr>&)> picked;
    void selectedUserConfirm(const std::vector<SnsFriendModelPtr>& users) override { picked(users); }
};

// Builds a new model at each call, once for measuring a line and again for showing it, so nothing
// is cached between the two. Both callers check line.message first; keep that check in any new
// caller. The nickname comes from the line, and is set last so that it replaces whatever the
// message gave.
std::shared_ptr<MessageModel> lineModel(const LiveRoomLine& line) {
    auto model = MessageModelManager::modelWithMessage(line.message);
    model->nickName = line.nickName;
    return model;
}

// What the live room borrows of the chat and the art circle.
void registerLiveRoomParts() {
    auto& parts = LiveRoomParts::shared();
    parts.makeLineCell = [](const std::string& identifier) -> std::shared_ptr<ui::TableViewCell> {
        auto cell = std::make_shared<QivMessageTableViewCell>();
        // The cell starts without a model because it is made for an identifier, not for a line;
        // showLine gives it the line's model later.
        cell->initWithMessageModel(nullptr, identifier);
        return cell;
    };
    parts.showLine = [](ui::TableViewCell& cell, const LiveRoomLine& line) {
        // A cell of another class, or a line without a message, is left as it was. A reused cell
        // therefore keeps its former content in that case, which lineHeight matches by giving such
        // a line no height.
        if (auto* row = dynamic_cast<QivMessageTableViewCell*>(&cell); row && line.message) {
            row->setMessageModel(lineModel(line));
        }
    };
    parts.lineHeight = [](const LiveRoomLine& line) {
        // Written 0.0 and not 0: the lambda has no stated return type, so its returns must all
        // deduce the same one.
        if (!line.message) return 0.0;
        return QivMessageTableViewCell::tableView_heightForRowAtIndexPath_withObject(nullptr, {}, *lineModel(line));
    };
    parts.makeTimeCell = [](const std::string& identifier) -> std::shared_ptr<ui::TableViewCell> {
        auto cell = std::make_shared<IMChatTimeCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, identifier);
        return cell;
    };
    parts.showTime = [](ui::TableViewCell& cell, const std::string& text) { cell.textLabel()->setText(text); };
    parts.timeText = [](std::int64_t milliseconds) {
        // The double holds every whole millisecond count up to 2^53 exactly, far beyond present
        // dates of about 1.7 * 10^12, so the conversion loses nothing.
        return NSDateCategory::formattedTime(
            NSDateCategory::dateWithTimeIntervalInMilliSecondSince1970(static_cast<double>(milliseconds)));
    };
    parts.makeInputBar = [](const gfx::Rect& frame, base::Callback<void(double)> height,
                            base::Callback<void(const std::string&)> send) {
        auto bar = ui::makeView<QivHXMessageToolBar>(frame);
        auto delegate = std::make_shared<LiveRoomBarDelegate>(std::move(height), std::move(send));
        bar->delegate = delegate;
        // The two closures below reach the bar through this weak pointer, so holding them does not
        // keep the bar alive. Once it is gone, the first answers null and the second does nothing.
        std::weak_ptr<QivHXMessageToolBar> weak = bar;
        // The delegate is handed out beside the bar, because the local pointer to it ends with
        // this call. Whoever takes the parts should keep them together for as long as the bar is
        // in use.
        return LiveRoomInputBar{bar,
                                [weak]() -> std::shared_ptr<ui::TextView> {
                                    auto b = weak.lock();
                                    return b ? b->inputTextView : nullptr;
                                },
                                [weak] {
                                    if (auto b = weak.lock()) b->endEditing(true);
                                },
                                delegate};
    };
    parts.makeImageGrid = [](const gfx::Rect& frame, base::Callback<void()> addTapped,
                             std::weak_ptr<ui::ViewController> presenter) {
        auto grid = ui::makeView<PulishImageScview>(frame);
        grid->setTag(-9999);
        grid->createAddItem();
        auto delegate = std::make_shared<LiveRoomGridDelegate>(std::move(addTapped));
        grid->setDelegate(delegate);
        std::weak_ptr<PulishImageScview> weak = grid;
        // The closure is given to the grid and also speaks of the grid, so it captures it weakly;
        // a strong pointer stored there would make the grid keep itself alive. The presenter is
        // weak for a like reason, as it may well own the grid. A tap opens the browser when both
        // still exist, and otherwise does nothing.
        grid->startCreatePicBrowser([presenter, weak](const GridTilesPtr& tiles, long index) {
            auto owner = presenter.lock();
            auto shown = weak.lock();
            if (owner && shown) PicBrowserOfAddImgViewController::presentFrom(*owner, tiles, index, shown);
        });
        return LiveRoomImageGrid{grid,
                                 [weak] {
                                     auto shown = weak.lock();
                                     // Once the grid is gone the answer is an empty list, the same
                                     // as when nothing was picked, so callers need no separate
                                     // case.
                                     return shown ? shown->pickedImages()
                                                  : std::vector<std::shared_ptr<gfx::Image>>{};
                                 },
                                 [weak](const std::vector<media::PickedPhoto>& picked) {
                                     auto shown = weak.lock();
                                     if (!shown) return;
                                     // New picks are appended to what assetsArray holds, not put
                                     // in its place: with two there and three picked, it has five
                                     // when the grid is told. The grid is told once, after the
                                     // loop, and not for each picture.
                                     for (const auto& item : picked) shown->assetsArray.push_back(item);
                                     shown->AddSelectPhoneroSnap();
                                 },
                                 delegate};
    };
    parts.remindPicker = [](base::Callback<void(const std::vector<SnsFriendModelPtr>&)> picked)
        -> std::shared_ptr<ui::ViewController> {
        auto picker = std::make_shared<LiveRoomRemindPicker>();
        picker->init();
        picker->picked = std::move(picked);
        // The picker is its own delegate. It is passed as a weak pointer, since a strong one
        // stored in the picker would be a cycle that never lets it go.
        picker->setDelegate(std::weak_ptr<NoticeToUserViewControllerDelegate>(picker));
        return picker;
    };
    parts.sendText = [](const std::string& text, const std::string& groupId) {
        // The room's lines travel as group chat messages, with the group's id as the receiver. The
        // sender's result is returned as it is, so the room can show the line it sent.
        return ChatSendHelper::sendTextMessageWithString(text, groupId, im::ImMessageType::GroupChat, false,
                                                         base::Value());
    };
}

// Makes a screen and runs its plain init. The object is already held by a shared_ptr when init
// runs, which would not be so inside the constructor, so init may hand out pointers to the screen.
// Screens that need an id, type or model from the start are built by hand below with their own
// initWith call instead.
template <class Screen>
std::shared_ptr<Screen> made() {
    auto screen = std::make_shared<Screen>();
    screen->init();
    return screen;
}

// Ties a storyboard name and identifier to a screen class. The factory makes a new screen each
// time it runs, so two instantiations of one scene share no state unless the class itself does so.
template <class Screen>
void scene(const char* storyboard, const char* identifier) {
    ui::Storyboard::registerFactory(storyboard, identifier, [] { return made<Screen>(); });
}

// Returns the pointer it was given with its type kept, so a caller can wrap made() and still set
// the screen's own fields afterwards, as boughtVideos does with backTag. The flag takes effect at
// a push, so set it before the screen is pushed.
template <class Screen>
std::shared_ptr<Screen> hidingBottomBar(std::shared_ptr<Screen> screen) {
    screen->setHidesBottomBarWhenPushed(true);
    return screen;
}

// A destination whose screen is not built yet: whatever the entry is handed,
// it opens a placeholder carrying the class name and title. Kept while no
// entry waits for its screen, for the next one that does.
[[maybe_unused]] auto placeholder(std::string screenName, std::string title) {
    // The strings are moved into the closure, so it stays valid after this function's arguments
    // are gone and can be called many times.
    return [screenName = std::move(screenName), title = std::move(title)](const auto&...) {
        return QivPlaceholderViewController::make(screenName, title);
    };
}

// The Alipay app checks each order against the server's public key (read while
// the first screen is made); how the simulated payment apps end a payment may
// be set (payment_script).
void configurePayments() {
    const auto& config = QivConfig::shared();
    pay::AlipayService::defaultService().setPublicKeyInBackground(config.value("alipay_public_key"));
    // Without a script the payment apps keep their own behaviour. A script that configure refuses
    // is logged and passed over, so a mistake in the setting does not stop the launch.
    if (auto script = config.value("payment_script"); !script.empty()) {
        if (auto status = pay::PaymentScript::shared().configure(script); !status) {
            base::logWarning("payment_script ignored: " + status.error().message());
        }
    }
}

}  // namespace

// Each entry is a closure, so a screen is made when its entry is called, and values such as the
// current member are read then too. To add a screen, register its scene if it is instantiated by
// storyboard name, and fill its slot if other folders open it. In the slots, fields are set after
// init so that init cannot undo them.
void registerScreens() {
    scene<QivRootViewController>("Main", "rootTabViewIdentify");
    scene<QivNewHomePageController>("HomePage", "NewHomePage");
    scene<QivPlayHallViewController>("HomePage", "pHallVc");
    scene<QivBuyAndSellViewController>("QivBuyAndSellViewController", "BuyAndSell");
    scene<QivNewPublishViewController>("PublishProductStoryboard", "NewPublishVc");
    scene<QivNewPublishSelectClassViewController>("PublishProductStoryboard", "NewPublishSelectClassVc");
    scene<QivQianyanViewController>("QianyanStoryboard", "320");
    // The oldest seller centre's cart-like list.
    scene<QivPublishShopCarViewController>("PublishShopCar", "PublishShopCar");
    scene<QivArtCirclesViewController>("ArtCircles", "ArtCircles");
    scene<PicBrowserOfAddImgViewController>(PicBrowserOfAddImgViewController::kStoryboard,
                                            PicBrowserOfAddImgViewController::kIdentifier);
    scene<QivPrivateMessageViewController>("PrivateMessage", "PrivateMessage");
    scene<QIVCartViewController>("QIVCartCoreStoryboard", "cartMainVc");
    scene<FirmOrderViewController>("FirmOrderStoryboard", "CommitOrder");
    scene<QivWithDrawAndExchargeViewController>(QivWithDrawAndExchargeViewController::kStoryboard,
                                                QivWithDrawAndExchargeViewController::kIdentifier);
    scene<PayMentWayViewController>("FirmOrderStoryboard", "PayMentMode2");
    scene<AddressViewController>(AddressViewController::kStoryboard, AddressViewController::kIdentifier);
    scene<NewAddressViewController>(NewAddressViewController::kStoryboard,
                                    NewAddressViewController::kIdentifier);

    auto& screens = ScreenDirectory::shared();
    // --- Members and accounts
    screens.memberMainPage = [](int memberId) {
        auto page = std::make_shared<QivUserMainViewController>();
        page->initWithMemberId(memberId);
        return page;
    };
    screens.memberMainPageReturning = [](int memberId) {
        auto page = std::make_shared<QivUserMainViewController>();
        page->initWithMemberId(memberId);
        // The one difference from memberMainPage: the page is told it was opened from a chat. It
        // is set after the init so that it stands.
        page->clickCount = QivUserMainViewController::kFromChat;
        return page;
    };
    screens.ownMainPage = [] {
        auto page = std::make_shared<QivMainViewController>();
        // The member id is read when the page is opened, not when the slots are filled, so after a
        // change of account the page shows the member signed in now.
        page->initWithMemberId(DataStore::curMemberId());
        return page;
    };
    screens.messagesHub = [] { return made<QivMessageViewController>(); };
    screens.followList = [](int type, int memberId) {
        auto list = std::make_shared<QivFollowViewController>();
        list->initWithType(type);
        list->memberId = memberId;
        return list;
    };
    screens.registration = [](const QivSocialAccount& account, ScreenDirectory::SignedIn signedIn) {
        auto screen = made<QivRegisterViewController>();
        // socialAccount() gives access to the screen's own account, and this copies the caller's
        // into it. The caller's object may go as soon as the slot returns.
        screen->socialAccount() = account;
        screen->didSignIn = std::move(signedIn);
        return screen;
    };
    screens.forgottenPassword = [](ScreenDirectory::PasswordReset reset) {
        auto screen = made<QivForgetpwdViewController>();
        screen->didResetPassword = std::move(reset);
        return screen;
    };
    screens.authorization = [](const QivSocialAccount& account) {
        auto screen = made<AuthorizeViewController>();
        screen->socialAccount() = account;
        return screen;
    };
    screens.changePassword = [] { return made<QivChangePwdViewController>(); };
    screens.addFriends = [] { return made<QivAddFriendsViewController>(); };
    screens.call = [](std::shared_ptr<im::ImCallSession> session, bool incoming) {
        auto screen = std::make_shared<CallViewController>();
        // The screen takes the session pointer over by move. initWithSession stands in for the
        // plain init, so do not switch this to made().
        screen->initWithSession(std::move(session), incoming);
        return screen;
    };

    // --- Buying
    screens.chat = [](const std::string& chatter, im::ImConversationType type) {
        auto chat = std::make_shared<ChatViewController>();
        chat->initWithChatter(chatter, type);
        return chat;
    };
    screens.conversationList = [] { return made<ChatListViewController>(); };
    // Its own tab bar takes the root's place while it is shown.
    screens.chatTabs = [] { return hidingBottomBar(made<MainViewController>()); };
    // The class itself answers which cart to show, while the cartMainVc scene above makes a new
    // one at each instantiation. State set on one need not appear in the other.
    screens.cart = [] { return QIVCartViewController::shareCartVC(); };
    screens.goodsDetail = [](const GoodsModelPtr& goods, int categoryType) {
        auto detail = made<QivPaintDetailViewController>();
        detail->goods = goods;
        detail->categoryType = categoryType;
        detail->setHidesBottomBarWhenPushed(true);
        return detail;
    };
    screens.orderConfirmation = [](const OrderModelPtr& preview, const std::string& totalString, int ifcart) {
        auto screen = made<FirmOrderViewController>();
        // The preview is bound first. The total and the cart flag come from the caller and are
        // written after it, so they stand over anything the binding may have set.
        screen->bindDataWithMom(preview);
        screen->totalString = totalString;
        screen->ifcart = ifcart;
        return screen;
    };
    screens.videoCheckout = [](const GoodsModelPtr& goods) {
        auto screen = made<QivVideoDownLoadViewController>();
        screen->goods = goods;
        return screen;
    };
    screens.buyerOrders = [] { return made<QivBuyerOrderMangeViewController>(); };
    screens.mineOrders = [] {
        auto list = made<QivBuyerOrderMangeViewController>();
        // The same screen as buyerOrders; backTag is all that tells the two entries apart, so a
        // change to the screen shows in both.
        list->backTag = 3;
        return list;
    };
    screens.sellerOrders = [] { return made<QivPublishOrderViewController>(); };
    screens.sellerRefunds = [] { return made<QivPublishRefundViewController>(); };
    screens.payOrder = [](const OrderModelPtr& order) {
        auto payment = made<PayMentWayViewController>();
        payment->setCurMom(order);
        return payment;
    };
    // Picking for the order confirmation, managing from the mine page.
    screens.addressBook = [](const ScreenDirectory::AddressPick& pick) -> std::shared_ptr<ui::ViewController> {
        // Goes through the storyboard and not made(), so the AddressViewController scene must have
        // been registered by the time this runs. The cast gives null if the scene yields no screen
        // or one of another class, and the slot then answers null.
        auto book = std::dynamic_pointer_cast<AddressViewController>(
            ui::Storyboard::named(AddressViewController::kStoryboard)
                .instantiate(AddressViewController::kIdentifier));
        if (!book) return std::shared_ptr<ui::ViewController>();
        // An empty pick means managing and a filled one means choosing an address for an order.
        // With a pick the flag is true and the book is returned as it is; without one the flag is
        // false and the bottom bar is hidden.
        book->isFromGood = static_cast<bool>(pick);
        book->selectNewAddressBlockEvent = pick;
        if (pick) return book;
        return hidingBottomBar(book);
    };
    screens.vouchers = [] { return hidingBottomBar(made<QivMyVoucherViewController>()); };
    screens.favorites = [] { return hidingBottomBar(made<QivMyLoveViewController>()); };

    // --- Wallet
    screens.wallet = [](int selectRecharge) { return QivWithDrawAndExchargeViewController::makeWallet(selectRecharge); };
    screens.changePayPassword = [] { return made<QivChangePayPwdViewController>(); };
    screens.personalSettings = [] { return made<QivUserSettingsViewController>(); };
    screens.minePage = [] { return made<QivMineViewController>(); };

    // --- Videos and live shows
    screens.videoList = [](int gc_id) {
        auto list = made<QivVideoListViewController>();
        list->gc_id = gc_id;
        return list;
    };
    screens.videoBrowser = [](const std::string& videoUrl) {
        auto screen = made<QivVideoBrowserViewController>();
        screen->videoUrl = videoUrl;
        return screen;
    };
    screens.boughtVideos = [](int backTag) {
        auto bought = hidingBottomBar(made<QivMyVideoViewController>());
        bought->backTag = backTag;
        return bought;
    };
    screens.memberVideoWorks = [](int memberId) {
        auto works = made<QivZsVideosListViewController>();
        works->member_id = memberId;
        return works;
    };
    screens.memberExhibitions = [](int memberId) {
        auto exhibitions = made<ZsAddViewController>();
        exhibitions->intoHome = 1;
        exhibitions->member_id = memberId;
        return exhibitions;
    };
    screens.postComments = [](const SnsTracelogModelPtr& post) {
        auto comments = std::make_shared<QivDynamicCommentViewController>();
        // initWithModel takes the place of init here, so the post is known to the screen before
        // anything else is asked of it.
        comments->initWithModel(post);
        return comments;
    };
    screens.playHall = [] { return made<QivPlayHallViewController>(); };
    screens.startLiveShow = [] { return hidingBottomBar(made<PublishVideoPlayViewController>()); };
    screens.liveRoom = [](const MemberModelPtr& host, const std::string& groupId) {
        auto room = made<QivMainVideoViewController>();
        // This slot opens the room for someone who watches; startLiveShow above is the way in for
        // the one who broadcasts. The group object is fetched from its id here, so callers need to
        // know only the id.
        room->isPush = QivMainVideoViewController::kViewer;
        room->curM = host;
        room->emGroup = im::ImGroup::groupWithId(groupId);
        return room;
    };
    // --- A member's works and dynamics
    screens.memberPaintingWorks = [](int memberId) {
        auto works = made<QivZsPaintListViewController>();
        works->setMember_id(memberId);
        return works;
    };
    screens.memberOriginalWorks = [](int memberId) {
        auto works = made<QivZsClothiesCollectionViewController>();
        works->setMember_id(memberId);
        return works;
    };
    screens.memberDynamics = [](const MemberModelPtr& member) {
        auto dynamics = std::make_shared<QivUserDynamicViewController>();
        dynamics->initWithMemberModel(member);
        return dynamics;
    };
    registerLiveRoomParts();

    auto& shell = ShellHooks::shared();
    // The shell's hooks and the chat's hooks below both reach the requests through
    // ApplyViewController::shareController(), at each call. Neither side keeps a copy, so keep
    // both on that one controller or the pending count and the list could part ways.
    shell.clearRequests = [] { ApplyViewController::shareController()->clear(); };
    shell.loadRequestsFromLocalDB = [] { ApplyViewController::shareController()->loadDataSourceFromLocalDB(); };
    shell.addNewApply = [](base::Value request) {
        ApplyViewController::shareController()->addNewApply(std::move(request));
    };
    shell.playNewMessageSound = [] { IMCDDeviceManager::sharedInstance().playNewMessageSound(); };
    shell.playVibration = [] { IMCDDeviceManager::sharedInstance().playVibration(); };
    auto& chat = ChatHooks::shared();
    chat.groupDetail = [](const std::string& groupId) -> std::shared_ptr<ui::ViewController> {
        auto detail = std::make_shared<ChatGroupDetailViewController>();
        detail->initWithGroupId(groupId);
        return detail;
    };
    chat.chatroomDetail = [](const std::string& chatroomId) {
        auto detail = std::make_shared<ChatroomDetailViewController>();
        detail->initWithChatroomId(chatroomId);
        return detail;
    };
    chat.contacts = [] { return made<ContactsViewController>(); };
    chat.settings = [] { return made<SettingsViewController>(); };
    chat.canVideo = [] { return CallViewController::canVideo(); };
    // Counts what the controller holds at the moment of the call. Nothing is cached, so the caller
    // has to ask again after requests are added or cleared.
    chat.pendingRequestCount = [] { return static_cast<int>(ApplyViewController::shareController()->dataSource.size()); };
    chat.clearRequests = [] { ApplyViewController::shareController()->clear(); };
}

// Code that asks for the current zone or locale after this gets these two; a text formatted
// earlier keeps its old form.
void stageChinesePhone() {
    base::TimeZone::setCurrent("Asia/Shanghai");
    base::Locale::setCurrent("zh_CN");
}

void stageDesktopWorld() {
    auto& location = media::LocationServices::shared();
    // A position that is already set stays, so a run that chose its own place is not moved.
    // Latitude comes first, then longitude.
    if (!location.position()) location.setPosition(media::Coordinate{30.2480, 120.1550});
    // The lens sees the test pattern moving, as calls and live shows do.
    media::Camera::shared().setMovingScene(
        [pattern = std::make_shared<media::TestPatternSource>(640, 480)] { return pattern->nextPicture(); });
    // A movie taken with it is three seconds of the test pattern and its tone.
    media::Camera::shared().setMovieSource([]() -> std::optional<std::filesystem::path> {
        // The path is the same for each movie, so a new one is written over the last. Whoever
        // wants to keep a movie has to copy it first.
        auto clip = base::Files::tmp() / "camera-clip.mp4";
        std::error_code error;
        std::filesystem::create_directories(clip.parent_path(), error);
        // Thirty frames at ten a second make the three seconds. A folder that could not be made
        // above is not reported there, but shows here as a movie that cannot be written, and the
        // camera then gets none.
        if (!media::testing::writeTestMovieWithTone(clip, 30, 10)) return std::nullopt;
        return clip;
    });

    auto& album = media::PhotoLibrary::shared();
    std::error_code error;
    // The folder's existence, not its content, decides: an album the user has emptied is not
    // filled again. A missing folder leaves error clear, so error here means the check itself
    // failed, and then the album is left alone.
    if (std::filesystem::exists(album.folder(), error) || error) return;
    std::vector<std::filesystem::path> samples;
    for (const auto& entry :
         std::filesystem::directory_iterator(base::Bundle::main().resourcesDirectory() / "SampleAlbum", error)) {
        samples.push_back(entry.path());
    }
    // A directory is listed in no set order. Sorting by path gives the album the same order on
    // each machine.
    std::sort(samples.begin(), samples.end());
    for (const auto& file : samples) {
        // Each file is tried as a photo first and as a movie only if that is refused, so none is
        // added twice. One that is neither is logged, and the rest still go in.
        if (!album.addPhotoFile(file) && !album.addMovieFile(file)) {
            base::logWarning("the album's sample " + file.filename().string() + " was not added");
        }
    }
}

// The launch comes last because the delegate may open screens at once, and these need the tables,
// the payment settings and the web page support already in place.
bool launchApplication() {
    registerScreens();
    configurePayments();
    AdditionsObserver::load();
    live::playVideosInWebViews();
    // The marketplace's publishing pages take pictures and movies from the album.
    media::offerPickersToWebPages();
    return ui::Application::sharedApplication().launch(std::make_shared<AppDelegate>());
}

void endApplication() {
    auto& application = ui::Application::sharedApplication();
    // The application is told of its end while the window and screens still exist, so that
    // whatever answers this can still use them.
    application.terminate();
    // The delegate holds the window, and the window the screens.
    if (auto window = ui::Window::keyWindow()) window->setRootViewController(nullptr);
    application.setDelegate(nullptr);
    // What the screens' ends handed to the main queue runs now, not in the statics' end.
    base::RunLoop::main().runUntilIdle();
}

}  // namespace kovi
