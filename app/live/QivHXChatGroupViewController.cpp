/*
 * Runs the chat laid over a live room: message list, input bar, gift banners and gift panel. A
 * sent or received message is kept in messages, formatted on a serial work queue and then appended
 * to dataSource on the main queue; loading history and reloading take the same two queues but
 * replace the rows. A gift is charged by the server first and only then sent as a message, which
 * takes the same path. initWithChatter must come before the view loads, because loading reads the
 * conversation it sets. isInvisible decides whether messages count as read.
 */
#include "app/live/QivHXChatGroupViewController.hpp"

#include <algorithm>
#include <cmath>

#include "app/foundation/UIViewController+HUD.hpp"
#include "app/live/KLRewardMessageListView.hpp"
#include "app/live/QivGiftView.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/GiftCatalogue.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/RobotManager.hpp"
#include "app/widgets/ChatNotices.hpp"
#include "platform/base/Date.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/UserDefaults.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

constexpr const char* kTimeCellId = "MessageCellTime";
constexpr const char* kMessageCellId = "messageCell";
// Distance from the top of the banners down to the top of the input bar; with a height of 105 the
// banners end 195 above the bar.
constexpr double kBannerRise = 300;
constexpr gfx::Size kBannerSize{260, 105};

// Cuts to whole milliseconds: 1700000000.1239 s gives 1700000000123.
std::int64_t nowMs() { return static_cast<std::int64_t>(std::floor(base::Date::now().timeIntervalSince1970() * 1000)); }

}  // namespace

QivHXChatGroupViewController::~QivHXChatGroupViewController() {
    // The table can outlive this controller if something else still holds it, so it must not go on
    // asking it for rows. There is no table if the view was never loaded.
    if (tableView) {
        tableView->setDataSource({});
        tableView->setDelegate({});
    }
    // The client holds its listeners weakly and forgets this one by itself.
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

// Starts on an empty list for one chat and marks what is stored as read. The conversation may come
// back null, so its later users check it.
void QivHXChatGroupViewController::initWithChatter(const std::string& groupId, im::ImConversationType type) {
    ui::ViewController::init();
    chatter = groupId;
    conversationType = type;
    messages.clear();
    memberArray = base::Value::array();
    isRobot = RobotManager::sharedInstance().isRobotWithUsername(chatter);
    conversation = im::ImClient::shared().chatManager().conversationForChatter(chatter, type);
    if (conversation) conversation->markAllMessagesAsRead(true);
}

void QivHXChatGroupViewController::initWithChatter(const std::string& groupId, bool isGroup) {
    initWithChatter(groupId, isGroup ? im::ImConversationType::GroupChat : im::ImConversationType::Chat);
}

// Builds the views from back to front and registers for events. The handlers use a weak reference,
// so they do nothing once the chat is gone.
void QivHXChatGroupViewController::viewDidLoad() {
    registerBecomeActive();
    auto self = weakSelf<QivHXChatGroupViewController>();
    auto& center = base::NotificationCenter::defaultCenter();
    auto owner = sharedSelf<QivHXChatGroupViewController>();
    view()->setBackgroundColor(gfx::Color::clear());

    auto& chat = im::ImClient::shared().chatManager();
    // Removing first keeps the listener registered once even if the view loads again; registered
    // twice, it would add each message twice.
    chat.removeListener(this);
    chat.addListener(weakSelf<im::ChatListener>());
    center.addObserver(owner, "ExitGroup",
                       base::bind(self, [](QivHXChatGroupViewController& s, const base::Notification& notification) {
                           // The notification can concern another group, so it is matched against
                           // this chat before leaving.
                           if (ChatNotices::exitsGroup(notification, s.chatter)) s.exitGroup();
                       }));
    center.addObserver(owner, "applicationDidEnterBackground",
                       base::bind(self, [](QivHXChatGroupViewController& s, const base::Notification&) {
                           s.applicationDidEnterBackground();
                       }));
    // Serial on purpose: jobs finish in the order they were queued, which keeps rows in message
    // order and lets chatTagDate go without a lock. addMessage and loadMoreMessagesFrom use the
    // queue unchecked, so it has to exist before they run.
    workQueue_ = base::WorkQueue::makeSerial("kovi.live.room-chat");
    isScrollToBottom = true;

    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    const gfx::Rect bounds = view()->bounds();
    // Catches taps outside the controls to close the keyboard and the gift panel. It is added
    // first, so it lies under the table and the bar.
    bgView = ui::makeView<ui::View>({0, 0, screen.width(), screen.height() - 250});
    bgView->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(bgView);

    tableView = ui::makeView<ui::TableView>(
        {0, bounds.height() - kBarHeight - kTableHeight, bounds.width(), kTableHeight});
    tableView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    tableView->setBackgroundColor(gfx::Color::clear());
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->setTableFooterView(ui::makeView<ui::View>());
    tableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    tableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    view()->addSubview(tableView);

    // The bar reports its height, which moves the table and the banners, and the text to send.
    hxChatToolBar = LiveRoomParts::shared().makeInputBar(
        gfx::Rect{0, bounds.height() - kBarHeight, bounds.width(), kBarHeight},
        base::bind(self, &QivHXChatGroupViewController::didChangeFrameToHeight),
        base::bind(self, &QivHXChatGroupViewController::didSendText));
    if (hxChatToolBar.view) {
        hxChatToolBar.view->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin |
                                                ui::Autoresizing::FlexibleRightMargin);
        view()->addSubview(hxChatToolBar.view);
    }

    anmationView = ui::makeView<ui::View>({0, bounds.height() - kBarHeight - kBannerRise, kBannerSize.width,
                                           kBannerSize.height});
    anmationView->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(anmationView);
    MlistView = ui::makeView<KLRewardMessageListView>({0, 0, kBannerSize.width, kBannerSize.height});
    anmationView->addSubview(MlistView);

    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(sharedSelf<QivHXChatGroupViewController>(), &QivHXChatGroupViewController::keyBoardHidden);
    bgView->addGestureRecognizer(tap);

    // One millisecond is added so that a message stamped in the current millisecond still counts
    // as earlier.
    loadMoreMessagesFrom(nowMs() + 1, kStoredMessages, false);

    // Both names share one handler, which tells them apart by what the notification carries.
    for (const char* name : {"callOutWithChatter", "callControllerClose"}) {
        center.addObserver(owner, name, base::bind(self, &QivHXChatGroupViewController::handleCallNotification));
    }

    bottomGiftView = QivGiftView::loadFromNib(screen.width());
    bottomGiftView->bindSendBtnBlock(
        base::bind(self,
                   [](QivHXChatGroupViewController& s, const GiftModelPtr& gift) {
                       // A send starts a new combo: a new hash made from the member's id and the
                       // current second, and a count back at 0. The combo handler below leaves
                       // both alone, so its gifts continue the same run.
                       s.giftM = gift;
                       auto me = DataStore::getCurMember();
                       s.lianfa_hash = LiveRoomMessage::lianfaHash(
                           me ? me->member_id : 0,
                           static_cast<std::int64_t>(base::Date::now().timeIntervalSince1970()));
                       s.lianfa_num = 0;
                       s.requestGivingGiftWithModel(gift);
                   }),
        base::bind(self,
                   [](QivHXChatGroupViewController& s, const GiftModelPtr& gift) {
                       s.giftM = gift;
                       s.requestGivingGiftWithModel(gift);
                   }),
        base::bind(self, [](QivHXChatGroupViewController& s) {
            if (auto room = s.delelgate.lock()) room->rechargeBtnClick();
        }));
    // Parked just below the screen's lower edge, from where showGiftView slides it up.
    bottomGiftView->setFrame({0, screen.height(), screen.width(), kPanelHeight});
    view()->addSubview(bottomGiftView);
}

// Becoming visible also sends the read receipts that are due and marks the conversation read,
// through setIsInvisible.
void QivHXChatGroupViewController::viewWillAppear(bool) {
    base::UserDefaults::standard().setBool(false, "isShowPicker");
    if (isScrollToBottom) scrollViewToBottom(false);
    setIsInvisible(false);
}

// Marks everything read on the way out, because setIsInvisible(true) only records the state.
void QivHXChatGroupViewController::viewWillDisappear(bool) {
    markAllRead();
    setIsInvisible(true);
}

void QivHXChatGroupViewController::registerBecomeActive() {
    base::NotificationCenter::defaultCenter().addObserver(
        sharedSelf<QivHXChatGroupViewController>(), ui::Application::kDidBecomeActiveNotification,
        base::bind(weakSelf<QivHXChatGroupViewController>(),
                   [](QivHXChatGroupViewController& s, const base::Notification&) { s.didBecomeActive(); }));
}

// Anything but an array is replaced by an empty one, since the name lookup walks this value as a
// list of members.
void QivHXChatGroupViewController::setMemberArray(const base::Value& members) {
    memberArray = members.is_array() ? members : base::Value::array();
}

// ---- formatting ----

std::vector<QivHXChatGroupViewController::Formatted> QivHXChatGroupViewController::formatMessages(
    const std::vector<im::ImMessagePtr>& batch) {
    // History and reloads are not read for their content, so old gifts neither show their banners
    // again nor add to the host's total.
    return format(batch, false);
}

std::vector<QivHXChatGroupViewController::Formatted> QivHXChatGroupViewController::formatMessage(
    const im::ImMessagePtr& message) {
    return format({message}, true);
}

// Makes one entry per message, with a time row when the message lies more than kTimeRowGapMs from
// the last time row, in either direction. If the gap were 60000 and the last time row at 1000000,
// a message at 1050000 would get none, while one at 1070000 would get one and become the new
// reference. It changes chatTagDate, so it belongs on the work queue.
std::vector<QivHXChatGroupViewController::Formatted> QivHXChatGroupViewController::format(
    const std::vector<im::ImMessagePtr>& batch, bool read) {
    std::vector<Formatted> out;
    out.reserve(batch.size());
    for (const auto& message : batch) {
        Formatted f;
        const std::int64_t at = message->timestamp;
        if (at > chatTagDate + kTimeRowGapMs || at < chatTagDate - kTimeRowGapMs) {
            QivRoomChatRow time;
            time.isTime = true;
            time.timeText = LiveRoomParts::shared().timeText(at);
            f.timeRow = std::move(time);
            chatTagDate = at;
        }
        f.row.message = message;
        f.row.username = LiveRoomMessage::authenticatedSender(*message);
        if (read) f.reading = LiveRoomMessage::read(*message);
        out.push_back(std::move(f));
    }
    return out;
}

// Looks up name and avatar once and keeps them in the row. A sender not yet in memberArray leaves
// the name empty, so the lookup is repeated the next time the row is measured or drawn and
// succeeds once the member is listed.
std::string QivHXChatGroupViewController::displayNameFor(QivRoomChatRow& row) const {
    if (row.nickName.empty()) {
        for (const auto& entry : memberArray) {
            if (entry.is_object() && entry.value("HX_userName", std::string()) == row.username) {
                row.nickName = entry.value("member_nick", std::string());
                row.avatar = entry.value("member_avatar", std::string());
                break;
            }
        }
    }
    return row.nickName;
}

// The message joins messages at once, but its row appears only after a pass through the work queue
// and back.
void QivHXChatGroupViewController::addMessage(const im::ImMessagePtr& message) {
    if (!message) return;
    messages.push_back(message);
    // The work queue reads its own copy; the client may change the original here.
    auto copy = std::make_shared<im::ImMessage>(*message);
    std::weak_ptr<QivHXChatGroupViewController> weak = weakSelf<QivHXChatGroupViewController>();
    workQueue_->async([weak, copy, message] {
        auto self = weak.lock();
        if (!self) return;
        auto formatted = self->formatMessage(copy);
        // One message gives exactly one entry, so back() is valid. The row gets the original
        // again, the object messages also holds, so a change of its delivery or read state is seen
        // from both.
        formatted.back().row.message = message;
        base::WorkQueue::main().async([weak, formatted = std::move(formatted)]() mutable {
            if (auto s = weak.lock()) s->applyLive(std::move(formatted));
        });
    });
}

// Adds live rows at the end of the list and acts on what the messages say: a new sender, a member
// count, a gift. It runs on the main queue, as it changes dataSource and the views.
void QivHXChatGroupViewController::applyLive(std::vector<Formatted> formatted) {
    auto room = delelgate.lock();
    for (auto& f : formatted) {
        // The room's own arrival is stored as it is sent: the stored messages
        // the room opens with may hold it already.
        if (f.row.message && std::any_of(dataSource.begin(), dataSource.end(), [&](const QivRoomChatRow& shown) {
                return !shown.isTime && shown.message && shown.message->messageId == f.row.message->messageId;
            })) {
            // Skips the time row too, as it belongs to the message that is already shown.
            continue;
        }
        if (f.timeRow) dataSource.push_back(std::move(*f.timeRow));
        QivRoomChatRow& row = f.row;
        // Names are taken in a fixed order: what the room knows, then the sender's details in the
        // message itself, which override it, then the member list if the name is still empty.
        // Without a room the user name stands in.
        row.nickName = room ? room->nickNameWithChatter(row.username) : row.username;
        if (room) row.avatar = room->avatarWithChatter(row.username);
        const auto& reading = f.reading;
        if (reading.sender) {
            row.nickName = reading.sender->member_nick;
            row.avatar = reading.sender->member_avatar;
            LiveRoomMessage::noteSender(memberArray, *reading.sender);
        }
        // Comes after noteSender, so the count handed to the room includes a sender who has just
        // been added.
        if (reading.recount && room) room->updateQunMemberCountWithArr(memberArray);
        if (reading.gift) {
            auto me = DataStore::getCurMember();
            // The check for an empty name matters: otherwise a member without a chat name would
            // match a row without one.
            const bool mine = me && !me->HX_userName.empty() && me->HX_userName == row.username;
            // The giver's own total came from the server; a peer's gift adds its
            // catalogue price to what the server last said.
            if (!mine && hostDorlo_) *hostDorlo_ += reading.gift->gift_per_coin;
            // With a total of 500, a peer's gift priced 20 shows 520, while the member's own gift
            // shows the total that sendHxExtMessageWithDorloCount stored. Until a total is known,
            // nothing is shown.
            if (hostDorlo_ && room) room->updateDorloCountWithStr(std::to_string(*hostDorlo_));
            MlistView->insertRewardData(reading.gift);
        }
        displayNameFor(row);
        dataSource.push_back(std::move(row));
    }
    tableView->reloadData();
    // If the only message was a duplicate and the list is empty, there is no last row to scroll
    // to.
    if (!dataSource.empty()) {
        tableView->scrollToRowAtIndexPath(ui::IndexPath::indexPathForRow(static_cast<int>(dataSource.size()) - 1, 0),
                                          ui::TableViewScrollPosition::Bottom, true);
    }
}

// Replaces the whole list with up to count stored messages from before beforeMs, followed by those
// that came in while the load was waiting. It does not add a page above the rows on show.
void QivHXChatGroupViewController::loadMoreMessagesFrom(std::int64_t beforeMs, int count, bool) {
    std::weak_ptr<QivHXChatGroupViewController> weak = weakSelf<QivHXChatGroupViewController>();
    auto stored = conversation;
    // Messages shown after this point keep their place after the loaded ones:
    // their rows come from the work queue after the load's.
    const std::size_t askedAt = messages.size();
    workQueue_->async([weak, stored, beforeMs, count, askedAt] {
        auto self = weak.lock();
        if (!self || !stored) return;
        auto loaded = stored->loadMessagesBefore(count, beforeMs);
        // With nothing stored, the rows and messages stay as they are.
        if (loaded.empty()) return;
        auto formatted = self->formatMessages(loaded);
        base::WorkQueue::main().async([weak, loaded, askedAt, formatted = std::move(formatted)]() mutable {
            auto s = weak.lock();
            if (!s) return;
            auto held = loaded;
            // Only messages added since the request are looked at. With askedAt 3 and five held
            // now, entries 3 and 4 are checked, and one that the load also returned is not kept
            // twice. The min covers a list that has become shorter meanwhile.
            for (std::size_t i = std::min(askedAt, s->messages.size()); i < s->messages.size(); ++i) {
                const auto& later = s->messages[i];
                const bool alreadyLoaded = std::any_of(loaded.begin(), loaded.end(), [&](const auto& m) {
                    return m->messageId == later->messageId;
                });
                if (!alreadyLoaded) held.push_back(later);
            }
            s->messages = std::move(held);
            s->dataSource.clear();
            for (auto& f : formatted) {
                if (f.timeRow) s->dataSource.push_back(std::move(*f.timeRow));
                s->dataSource.push_back(std::move(f.row));
            }
            s->tableView->reloadData();
            // The load was not empty, so a last row exists. The jump is not animated, so the list
            // opens at its end.
            s->tableView->scrollToRowAtIndexPath(
                ui::IndexPath::indexPathForRow(static_cast<int>(s->dataSource.size()) - 1, 0),
                ui::TableViewScrollPosition::Top, false);
            s->ackDue(loaded);
        });
    });
}

// Formats everything held from the start, without reading the contents. A message added after this
// call is queued behind it, so its row is appended after the list has been cleared and is not
// lost.
void QivHXChatGroupViewController::reloadData() {
    std::weak_ptr<QivHXChatGroupViewController> weak = weakSelf<QivHXChatGroupViewController>();
    auto held = messages;
    workQueue_->async([weak, held] {
        auto self = weak.lock();
        if (!self) return;
        // Reset on the work queue, where format uses it, so that the first message gets a time row
        // again.
        self->chatTagDate = 0;
        auto formatted = self->formatMessages(held);
        base::WorkQueue::main().async([weak, formatted = std::move(formatted)]() mutable {
            auto s = weak.lock();
            if (!s) return;
            s->dataSource.clear();
            for (auto& f : formatted) {
                if (f.timeRow) s->dataSource.push_back(std::move(*f.timeRow));
                s->dataSource.push_back(std::move(f.row));
            }
            s->tableView->reloadData();
            // Rows refreshed while the chat is out of sight have not been read, so no receipts go
            // out and nothing is marked.
            if (s->isInvisible) return;
            s->ackDue(s->messages);
            s->markAllRead();
        });
    });
}

void QivHXChatGroupViewController::scrollViewToBottom(bool animated) {
    if (!tableView) return;
    const double content = tableView->contentSize().height;
    const double height = tableView->frame().height();
    // Content 900 high in a table of 300 gives an offset of 600. Shorter content stays put,
    // because a negative offset would push it down.
    if (content > height) tableView->setContentOffset({0, content - height}, animated);
}

// ---- rows ----

std::shared_ptr<ui::TableViewCell> QivHXChatGroupViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto& parts = LiveRoomParts::shared();
    // Taken by reference because displayNameFor may store the name it finds in the row.
    auto& row = dataSource.at(static_cast<std::size_t>(indexPath.row));
    // Time rows and message rows have their own identifiers, so a reused cell is always of the
    // kind that is filled in below.
    const char* identifier = row.isTime ? kTimeCellId : kMessageCellId;
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) cell = row.isTime ? parts.makeTimeCell(identifier) : parts.makeLineCell(identifier);
    // The table must be given a cell, so a plain one stands in when the shared parts supply none.
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, identifier);
    }
    cell->setBackgroundColor(gfx::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (row.isTime) {
        parts.showTime(*cell, row.timeText);
    } else {
        parts.showLine(*cell, LiveRoomLine{row.message, displayNameFor(row)});
    }
    return cell;
}

std::optional<double> QivHXChatGroupViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                                     const ui::IndexPath& indexPath) {
    auto& row = dataSource.at(static_cast<std::size_t>(indexPath.row));
    // Time rows take no room in the live list.
    if (row.isTime) return 0.0;
    // Measures the same line, name included, that the cell will show; a height taken without the
    // name could differ from what is drawn.
    return LiveRoomParts::shared().lineHeight(LiveRoomLine{row.message, displayNameFor(row)});
}

// ---- sending ----

void QivHXChatGroupViewController::didSendText(const std::string& text) {
    if (text.empty()) return;
    sendTextMessage(text);
}

// The message is shown without waiting for delivery; later delivery events find its row by
// messageId.
void QivHXChatGroupViewController::sendTextMessage(const std::string& text) {
    addMessage(LiveRoomParts::shared().sendText(text, chatter));
}

// The server is asked to charge the gift first, and the chat message goes out only in the success
// handler, so a refused gift is never announced from here.
void QivHXChatGroupViewController::requestGivingGiftWithModel(const GiftModelPtr& gift) {
    if (!gift) return;
    auto self = weakSelf<QivHXChatGroupViewController>();
    MemberModel::givingGiftWithKey(
        DataStore::curMemberKey(), memberId, gift->gift_per_coin, {},
        base::bind(self,
                   [](QivHXChatGroupViewController& s, const LiveShowModelPtr& answer) {
                       // Counts only gifts that were charged: if the second of three taps is
                       // refused, the other two get the numbers 1 and 2.
                       ++s.lianfa_num;
                       // The host's total as the server now has it, or 0 if the answer leaves it
                       // out.
                       const int total = answer && answer->member_info_get ? answer->member_info_get->member_rec_dorlo : 0;
                       s.sendHxExtMessageWithDorloCount(total, answer ? answer->member_info_give : nullptr);
                       if (auto me = DataStore::getCurMember()) s.bottomGiftView->confCurDorloCountWithInt(me->member_ava_dorlo);
                   }),
        base::bind(self, [](QivHXChatGroupViewController& s, const base::Error& error) {
            // No refused gift may look given: the combo ends and the member is told why.
            if (s.bottomGiftView) s.bottomGiftView->stopCombo();
            // The text of the error is what singles out a short balance. Only that case offers
            // recharging; other errors are shown as a hint.
            if (error.message() != kShortOfDorlo) {
                showHint(s, error.message());
                return;
            }
            auto alert = std::make_shared<ui::AlertView>();
            alert->initWithTitle(kShortOfDorlo, "当前Dorlo不足，充值才能继续送礼，是否去充值？",
                                 s.weakSelf<ui::AlertViewDelegate>(), std::string("取消"), {"充值"});
            // The tag lets alertView_clickedButtonAtIndex recognise this alert.
            alert->setTag(kRechargeAlertTag);
            alert->show();
        }));
}

// Fills the gift last tapped with the run's hash and number, the host's total and the giver's
// details, then sends it and shows it like any other message.
void QivHXChatGroupViewController::sendHxExtMessageWithDorloCount(int count, const MemberModelPtr& giver) {
    if (!giftM) return;
    // The answer's giver is the signed-in member; what it leaves out is taken
    // from the stored record, so other clients can tell who gave.
    auto me = DataStore::getCurMember();
    auto pick = [](const std::string& answered, const std::string& stored) {
        return answered.empty() ? stored : answered;
    };
    // Has to be set before addMessage: applyLive shows this total for the member's own gift and
    // does not add the price, which the server has already counted.
    hostDorlo_ = count;
    giftM->play_rec_kovi = std::to_string(count);
    giftM->member_nick = pick(giver ? giver->member_nick : "", me ? me->member_nick : "");
    giftM->member_avatar = pick(giver ? giver->member_avatar : "", me ? me->member_avatar : "");
    giftM->gift_lianfa = lianfa_num;
    giftM->lianfa_hash = lianfa_hash;
    giftM->fangjian_state = LiveRoomMessage::kGiftState;
    giftM->HX_userName = pick(giver ? giver->HX_userName : "", me ? me->HX_userName : "");
    addMessage(LiveRoomMessage::sendGift(chatter, *giftM));
}

void QivHXChatGroupViewController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) {
    // Index 0 is cancel and 1 the recharge button; other alerts are left alone by the tag check.
    if (alert.tag() != kRechargeAlertTag || index != 1) return;
    if (auto room = delelgate.lock()) room->rechargeBtnClick();
}

// ---- the panel and the keyboard ----

void QivHXChatGroupViewController::showGiftView() {
    // The list is hidden at once, before the panel slides in, and hideGiftView shows it again only
    // when the panel is down.
    tableView->setHidden(true);
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    auto panel = bottomGiftView;
    ui::View::animate(kPanelSeconds, [panel, screen] {
        panel->setFrame({0, screen.height() - kPanelHeight, screen.width(), kPanelHeight});
    });
}

// The list returns and "giftViewHiden" is posted only after the slide ends, so listeners react to
// a panel that is really out of the way.
void QivHXChatGroupViewController::hideGiftView() {
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    auto panel = bottomGiftView;
    auto self = weakSelf<QivHXChatGroupViewController>();
    ui::View::animate(
        kPanelSeconds, [panel, screen] { panel->setFrame({0, screen.height(), screen.width(), kPanelHeight}); },
        base::bind(self, [](QivHXChatGroupViewController& s, bool) {
            s.tableView->setHidden(false);
            base::NotificationCenter::defaultCenter().post("giftViewHiden");
        }));
}

// One tap on the background closes both, whichever of them is open.
void QivHXChatGroupViewController::keyBoardHidden() {
    hxChatToolBar.endEditing();
    hideGiftView();
}

// Keeps the table and the banners above the input bar as it grows or rises with the keyboard. In a
// view 700 high, a height of 260 puts the table's lower edge at 440 and the banners' top at 700 -
// 300 - 260 = 140.
void QivHXChatGroupViewController::didChangeFrameToHeight(double height) {
    const double viewHeight = view()->bounds().height();
    auto banners = anmationView;
    auto table = tableView;
    auto self = weakSelf<QivHXChatGroupViewController>();
    ui::View::animate(
        kPanelSeconds,
        [banners, table, viewHeight, height] {
            auto b = banners->frame();
            banners->setFrame({b.minX(), viewHeight - kBannerRise - height, b.width(), b.height()});
            auto t = table->frame();
            table->setFrame({t.minX(), viewHeight - kTableHeight - height, t.width(), kTableHeight});
        },
        base::bind(self, [](QivHXChatGroupViewController& s, bool) { s.scrollViewToBottom(false); }));
}

// ---- the service's events ----

void QivHXChatGroupViewController::onMessageReceived(const im::ImMessagePtr& message) {
    // The listener serves the whole chat client, so events for other conversations are dropped
    // here and in the handlers below.
    if (!message || message->conversationChatter != chatter) return;
    addMessage(message);
    // Receipts and read marks are decided apart: a receipt tells the sender, a mark changes only
    // the stored conversation, and marking also requires that the app is not in the background.
    if (shouldAckMessage(*message, false)) sendHasReadResponseForMessages({message});
    if (shouldMarkMessageAsRead()) markMessagesAsRead({message});
}

void QivHXChatGroupViewController::onCmdMessageReceived(const im::ImMessagePtr& message) {
    if (!message || message->conversationChatter != chatter) return;
    showHint(*this, base::localized("receiveCmd"));
}

// An error marks the message failed; otherwise the new state is copied to the row with the same
// id, since the service may report on another object than the one the row holds.
void QivHXChatGroupViewController::onDeliveryStateChanged(const im::ImMessagePtr& message,
                                                          const im::ImErrorOpt& error) {
    if (!message || message->conversationChatter != chatter) return;
    if (error) {
        markMessageFailed(message->messageId);
        return;
    }
    for (auto& row : dataSource) {
        if (!row.isTime && row.message && row.message->messageId == message->messageId) {
            row.message->deliveryState = message->deliveryState;
        }
    }
    tableView->reloadData();
}

void QivHXChatGroupViewController::onServerRejectedMessage(const std::string& messageId, const std::string& to,
                                                           const im::ImError& error) {
    if (to != chatter) return;
    markMessageFailed(messageId);
    // Other rejections show only as the failed state of the row.
    if (error.code == im::ImErrorCode::ForbiddenWords) showHint(*this, base::localized("message.forbiddenWords"));
}

// Stops at the first row with this id, which is enough because applyLive does not add an id twice,
// and redraws that row alone.
void QivHXChatGroupViewController::markMessageFailed(const std::string& messageId) {
    for (std::size_t i = 0; i < dataSource.size(); ++i) {
        auto& row = dataSource[i];
        if (row.isTime || !row.message || row.message->messageId != messageId) continue;
        row.message->deliveryState = im::ImDeliveryState::Failed;
        tableView->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(static_cast<int>(i), 0)},
                                          ui::TableViewRowAnimation::None);
        return;
    }
}

// Turns on the read state of the message the receipt names; a receipt for a message not in the
// list changes nothing.
void QivHXChatGroupViewController::onReadReceiptReceived(const im::ImReceipt& receipt) {
    for (auto& row : dataSource) {
        if (row.isTime || !row.message || row.message->messageId != receipt.messageId) continue;
        row.message->isReadAcked = true;
        if (tableView) tableView->reloadData();
        return;
    }
}

void QivHXChatGroupViewController::onOfflineMessagesReceived(const std::vector<im::ImMessagePtr>& arrived) {
    if (arrived.empty()) return;
    if (shouldMarkMessageAsRead()) markAllRead();
    // Asks for enough to cover the messages held and the new ones: 20 held and 5 arrived load the
    // latest 25, which then replace the list.
    const int count = static_cast<int>(messages.size() + arrived.size());
    std::weak_ptr<QivHXChatGroupViewController> weak = weakSelf<QivHXChatGroupViewController>();
    // Queued before the load on the same serial queue, so the reloaded list starts with a time
    // row.
    workQueue_->async([weak] {
        if (auto s = weak.lock()) s->chatTagDate = 0;
    });
    loadMoreMessagesFrom(nowMs() + 1, count, false);
}

// The host ended the show or the member was removed from its group.
void QivHXChatGroupViewController::onLeftGroup(const im::ImGroup& group, im::ImGroupLeaveReason,
                                               const im::ImErrorOpt&) {
    // The member can leave other groups too; only this chat's group closes the screen.
    if (group.groupId != chatter) return;
    leaveStack(false);
}

void QivHXChatGroupViewController::onGroupInfoUpdated(const im::ImGroup& group, const im::ImErrorOpt& error) {
    if (error || group.groupId != chatter) return;
    setTitle(group.groupSubject);
}

// ---- reading and leaving ----

bool QivHXChatGroupViewController::shouldMarkMessageAsRead() const {
    // Only the background state stops marking. An app that is merely inactive, with the chat on
    // show, still counts as reading.
    return ui::Application::sharedApplication().applicationState() != ui::ApplicationState::Background &&
           !isInvisible;
}

bool QivHXChatGroupViewController::shouldAckMessage(const im::ImMessage& message, bool read) const {
    return ChatNotices::readAckDue(message, read, !isInvisible);
}

// Sends the receipts due for a list in one batch, and none at all if nothing is due. Null entries
// are skipped.
void QivHXChatGroupViewController::ackDue(const std::vector<im::ImMessagePtr>& list) {
    std::vector<im::ImMessagePtr> due;
    for (const auto& message : list) {
        if (message && shouldAckMessage(*message, false)) due.push_back(message);
    }
    if (!due.empty()) sendHasReadResponseForMessages(due);
}

void QivHXChatGroupViewController::sendHasReadResponseForMessages(const std::vector<im::ImMessagePtr>& list) {
    // The queue is made in viewDidLoad, so a call before that is ignored.
    if (workQueue_) ChatNotices::sendReadAcks(*workQueue_, list);
}

void QivHXChatGroupViewController::markMessagesAsRead(const std::vector<im::ImMessagePtr>& list) {
    if (workQueue_) ChatNotices::markMessagesRead(*workQueue_, conversation, list);
}

// Coming into view catches up on the receipts and read marks held back while out of sight; going
// out of view only records the state.
void QivHXChatGroupViewController::setIsInvisible(bool invisible) {
    isInvisible = invisible;
    if (isInvisible) return;
    ackDue(messages);
    markAllRead();
}

void QivHXChatGroupViewController::markAllRead() {
    auto stored = conversation;
    if (!stored || !workQueue_) return;
    // The job holds the conversation and not this controller, so the marking is still carried out
    // when the screen closes right after.
    workQueue_->async([stored] { stored->markAllMessagesAsRead(true); });
}

// A notification that carries an object puts the chat out of view; one without brings it back,
// which also sends the receipts that waited.
void QivHXChatGroupViewController::handleCallNotification(const base::Notification& notification) {
    setIsInvisible(notification.objectValue().is_object());
}

// Conversation types with a value below 3 pass through unchanged, and higher ones are sent as
// plain chat.
im::ImMessageType QivHXChatGroupViewController::messageType() const {
    return static_cast<int>(conversationType) < 3 ? conversationType : im::ImConversationType::Chat;
}

void QivHXChatGroupViewController::applicationDidEnterBackground() { markAllRead(); }

// Formats the rows again on return to the app and, if the chat is in view, catches up on receipts
// and read marks.
void QivHXChatGroupViewController::didBecomeActive() { reloadData(); }

void QivHXChatGroupViewController::exitGroup() { leaveStack(true); }

void QivHXChatGroupViewController::leaveStack(bool animated) {
    // The room lays this chat into its own view and closes the screen itself
    // (a viewer's returns to the screen that opened it, with the bar it found
    // there): only a chat pushed on a stack of its own pops anything.
    auto nav = navigationController();
    if (!nav) return;
    const auto& stack = nav->viewControllers();
    if (std::find(stack.begin(), stack.end(), sharedSelf<ui::ViewController>()) == stack.end()) return;
    // Screens above this one go first, without animation, then the chat itself: a stack of A,
    // chat, X becomes A, chat and then A. Only the last step can be animated, so at most one
    // movement is seen.
    nav->popToViewController(sharedSelf<ui::ViewController>(), false);
    nav->popViewControllerAnimated(animated);
}
