/*
 * Runs one live room for either side of a show, with isPush choosing between a host who pushes
 * video and a viewer who plays it. viewDidLoad stacks the video, the chat and then the two bars,
 * and asks the server for the group's count. A host closes by stopping the show and then
 * dissolving the group. A viewer announces the departure, leaves the group after a pause, and the
 * room closes on the exit notice. A show cut off by a lost network is handed to a static helper
 * that outlives the room.
 */
#include "app/live/QivMainVideoViewController.hpp"

#include <algorithm>

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/live/QivGiftView.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/LiveRoomMessage.hpp"
#include "app/widgets/ChatNotices.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/net/ReachabilityMonitor.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

constexpr const char* kExitGroup = "ExitGroup";

constexpr const char* kGiftViewHiden = "giftViewHiden";

// Gives the header bare strings instead of member records, so the row can show one plain circle
// per name until the records are known.
base::Value memberNames(const std::vector<std::string>& names) {
    base::Value list = base::Value::array();
    for (const auto& name : names) list.push_back(name);
    return list;
}

// A show its host left when the network went is still listed by the server:
// once the network is back the show is stopped and its group dissolved, as a
// close would have done. One such show at a time; a later one replaces it.
class StopWhenOnline : public std::enable_shared_from_this<StopWhenOnline> {
public:
    static constexpr double kRetrySeconds = 10;

    // Takes copies of all it needs, because the room that calls it is popped right afterwards. The
    // bound callbacks hold only weak references, so the slot in pending() is what keeps the object
    // alive while it waits.
    static void schedule(std::string key, int traceId, base::Value streamId, std::string groupId) {
        auto stop = std::make_shared<StopWhenOnline>();
        stop->key_ = std::move(key);
        stop->traceId_ = traceId;
        stop->streamId_ = std::move(streamId);
        stop->groupId_ = std::move(groupId);
        stop->monitor_ = net::ReachabilityMonitor::reachabilityForInternetConnection();
        base::NotificationCenter::defaultCenter().addObserver(
            stop, net::kReachabilityChangedNotification,
            base::bind(std::weak_ptr<StopWhenOnline>(stop), [](StopWhenOnline& s, const base::Notification&) { s.tryNow(); }));
        // Started after the observer is in place, so a change reported right at the start is not
        // missed.
        stop->monitor_->startNotifier();
        pending() = stop;
    }

    // Runs when the work is finished or when a later show takes the slot, and ends the listening
    // in both cases.
    ~StopWhenOnline() {
        base::NotificationCenter::defaultCenter().removeObserver(this);
        if (monitor_) monitor_->stopNotifier();
    }

private:
    // The one slot for a waiting show. Assigning to it releases the previous occupant, and the
    // reset hook is registered once, on first use, so tests can empty it.
    static std::shared_ptr<StopWhenOnline>& pending() {
        static std::shared_ptr<StopWhenOnline> stop;
        [[maybe_unused]] static const bool resets =
            (base::registerTestReset("StopWhenOnline", [] { stop.reset(); }), true);
        return stop;
    }

    // Called both by network changes and by the retry timer. asking_ lets just one stop request
    // run at a time, however many changes are reported while it is under way.
    void tryNow() {
        if (asking_ || monitor_->currentReachabilityStatus() == net::NetworkStatus::NotReachable) return;
        asking_ = true;
        auto self = weak_from_this();
        LiveShowModel::stopShowWithkey(
            key_, traceId_, streamId_, {},
            base::bind(self, [](StopWhenOnline& s, const std::string&) { s.finish(); }),
            base::bind(self, [](StopWhenOnline& s, const base::Error& error) {
                // Any other error means the request did not fail on the network, so asking again
                // is pointless and the group is dissolved as after a success.
                if (error.code != QivOperation::kNetworkCode) {
                    s.finish();
                    return;
                }
                // Not through yet: asked again a little later, or on the next change.
                s.asking_ = false;
                // The weak capture makes the retry lapse if another show has taken the slot within
                // those ten seconds.
                base::RunLoop::main().postAfter(kRetrySeconds, [weak = s.weak_from_this()] {
                    if (auto again = weak.lock()) again->tryNow();
                });
            }));
    }

    // The outcome of dissolving the group is ignored. Only its own entry is cleared from the slot,
    // so a newer show stays scheduled. Clearing may release this object, which is why it comes
    // last.
    void finish() {
        im::ImClient::shared().groupManager().destroyGroup(groupId_, [](const im::ImErrorOpt&) {});
        if (pending().get() == this) pending().reset();
    }

    std::string key_;
    int traceId_ = 0;
    base::Value streamId_;
    std::string groupId_;
    std::shared_ptr<net::ReachabilityMonitor> monitor_;
    bool asking_ = false;
};

// Reads the stream's id out of the JSON text kept with the show, with parse exceptions turned off.
// A missing show, text that is not a JSON object and an object without an id all give null, while
// {"id":"a1"} gives "a1".
base::Value streamIdOf(const LiveShowModelPtr& show) {
    auto parsed = base::Value::parse(show ? show->streamJson : std::string(), nullptr, false);
    if (!parsed.is_object()) return nullptr;
    auto id = parsed.find("id");
    return id == parsed.end() ? base::Value() : *id;
}

}  // namespace

QivMainVideoViewController::~QivMainVideoViewController() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    // A viewer's room that goes without having said goodbye leaves the group.
    // One that left already must not leave again: the member may have come
    // back into the same show through a newer room by now.
    if (isPush == kViewer && !leftGroup_ && curM && !curM->member_groupid.empty()) {
        im::ImClient::shared().groupManager().leaveGroup(curM->member_groupid, [](const im::ImErrorOpt&) {});
    }
}

// The host's id comes from the show and a viewer's from the host's member record. emGroup is used
// only when that object is null, not when its id is empty.
std::string QivMainVideoViewController::groupId() const {
    if (isPush == kHost) return liveM ? liveM->group_id : emGroup.groupId;
    return curM ? curM->member_groupid : emGroup.groupId;
}

void QivMainVideoViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::orange());
    qunMemberArr = base::Value::array();
    auto self = weakSelf<QivMainVideoViewController>();
    auto& center = base::NotificationCenter::defaultCenter();
    auto owner = sharedSelf<QivMainVideoViewController>();

    auto& chat = im::ImClient::shared().chatManager();
    // Removed before being added, so loading the view again cannot register the room twice and
    // deliver each chat event double.
    chat.removeListener(this);
    chat.addListener(weakSelf<im::ChatListener>());
    isChatGroup = true;

    if (isPush == kHost) {
        pushStreamVc = std::make_shared<QivPushStreamViewController>();
        pushStreamVc->init();
        pushStreamVc->setLiveShowM(liveM);
        // A failed push ends in the same method as the host's own close, with the state telling a
        // lost network from the rest.
        pushStreamVc->bindPushStreamFailedWithBlock(
            base::bind(self, &QivMainVideoViewController::exitStateChangeWithState));
        addChildViewController(pushStreamVc);
        view()->addSubview(pushStreamVc->view());
    } else {
        plPlayVc = std::make_shared<PLPlayerViewController>();
        plPlayVc->initWithURL(curM ? curM->member_live_url : "");
        plPlayVc->view()->setBackgroundColor(gfx::Color::clear());
        plPlayVc->delelgate = weakSelf<PLPlayerViewControllerDelegate>();
        addChildViewController(plPlayVc);
        view()->addSubview(plPlayVc->view());
        // Only a viewer's room closes on this notice, and only when it names this room's group. It
        // is also how a viewer's own successful leave takes the screen down, since exitHXGroup
        // then posts the notice and pops nothing itself.
        center.addObserver(owner, kExitGroup,
                           base::bind(self, [](QivMainVideoViewController& s, const base::Notification& notification) {
                               if (ChatNotices::exitsGroup(notification, s.groupId())) s.exitGroup();
                           }));
    }
    // The group the room was opened with knows only its id: the count, and a
    // viewer's list of who is in, come from here.
    im::ImClient::shared().groupManager().fetchGroupInfo(
        groupId(), true, [self](const std::optional<im::ImGroup>& group, const im::ImErrorOpt& error) {
            if (error || !group) return;
            // The labels and the list are touched on the main run loop only, and the weak
            // reference is checked there, as the room may have closed while the request ran.
            base::RunLoop::main().post([self, group = *group] {
                auto s = self.lock();
                if (!s) return;
                s->memberCount = group.groupOccupantsCount;
                s->updataMemberCountLabel();
                if (s->isPush != kHost) s->seedMemberList(group);
            });
        });
    center.addObserver(owner, kGiftViewHiden,
                       base::bind(self, [](QivMainVideoViewController& s, const base::Notification&) { s.giftViewHiden(); }));

    // Comes before the bars so that they are added above the chat's view, and before
    // sendRoomState, which puts its message into hxChatVc.
    makeChat();
    if (isPush == kHost) readHostTotal();

    center.addObserver(owner, ui::KeyboardWillHideNotification,
                       base::bind(self, [](QivMainVideoViewController& s, const base::Notification&) { s.keyboardWillHide(); }));
    center.addObserver(owner, ui::KeyboardWillShowNotification,
                       base::bind(self, [](QivMainVideoViewController& s, const base::Notification&) { s.keyboardWillShow(); }));

    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    headerView = QivMainVideoHeaderView::loadFromNib(screen.width());
    headerView->setFrame({0, 20, screen.width(), kHeaderHeight});
    headerView->bindMemberM(curM, memberNames(emGroup.members),
                                                          base::bind(self, &QivMainVideoViewController::openHostPage));
    // A first value from the group the room was opened with; the fetch above replaces it once the
    // server answers.
    headerView->countLabel->setText(std::to_string(emGroup.groupOccupantsCount));
    view()->addSubview(headerView);

    bottomView = QivMainVideoBottomView::loadFromNib(screen.width());
    bottomView->setBackgroundColor(gfx::Color::clear());
    bottomView->setFrame({0, screen.height() - kBottomHeight, screen.width(), kBottomHeight});
    bottomView->setGiftOrCameraType(isPush == kHost ? QivMainVideoBottomView::kHostType
                                                    : QivMainVideoBottomView::kViewerType);

    sendRoomState(true);

    bottomView->bindKeyBoardBlock(
        base::bind(self, &QivMainVideoViewController::clickKeyBoardBtn),
        base::bind(self,
                   [](QivMainVideoViewController& s) {
                       // One callback serves both roles: the host switches cameras, while a viewer
                       // gets the gift panel. The bar hides under the panel and returns in
                       // giftViewHiden.
                       if (s.isPush == kHost) {
                           if (s.pushStreamVc) s.pushStreamVc->toggleCameraButtonPressed();
                           return;
                       }
                       s.hxChatVc->showGiftView();
                       s.bottomView->setHidden(true);
                   }),
        base::bind(self, [](QivMainVideoViewController& s) {
            // Switched off first so that a second tap cannot start another close. Each way on from
            // here, a cancelled alert included, calls enableClose unless it takes the room off the
            // screen.
            s.bottomView->closeBtn->setUserInteractionEnabled(false);
            s.cancelBtnClick();
        }));
    view()->addSubview(bottomView);
}

// Does nothing once the chat exists, so seedMemberList can call it again just to be sure that
// hxChatVc is there.
void QivMainVideoViewController::makeChat() {
    if (hxChatVc) return;
    hxChatVc = std::make_shared<QivHXChatGroupViewController>();
    hxChatVc->initWithChatter(groupId(), im::ImConversationType::GroupChat);
    hxChatVc->delelgate = weakSelf<QivHXChatGroupViewControllerDelegate>();
    hxChatVc->memberId = curM ? curM->member_id : 0;
    if (curM) hxChatVc->setHostDorlo(curM->member_rec_dorlo);
    addChildViewController(hxChatVc);
    hxChatVc->view()->setFrame(view()->bounds());
    view()->addSubview(hxChatVc->view());
}

// The member record kept from sign-in lacks what earlier shows received: the
// host's total is the server's, as a viewer's is.
void QivMainVideoViewController::readHostTotal() {
    // An empty reply leaves the earlier total standing. Otherwise the chat and the header are both
    // set, so they start from the same number.
    auto apply = [](QivMainVideoViewController& s, const MemberModelPtr& me) {
        if (!me || !s.hxChatVc) return;
        s.hxChatVc->setHostDorlo(me->member_rec_dorlo);
        s.updateDorloCountWithStr(std::to_string(me->member_rec_dorlo));
    };
    MemberModel::member_infoWithkey(DataStore::curMemberKey(), {},
                                    base::bind(weakSelf<QivMainVideoViewController>(), apply), {});
}

// Without a signed-in member there is nobody to announce, so nothing is sent. The sent message is
// also added to this room's own chat, which must exist by then.
void QivMainVideoViewController::sendRoomState(bool arrival) {
    auto me = DataStore::getCurMember();
    if (!me) return;
    auto message = arrival ? LiveRoomMessage::sendArrival(groupId(), *me, isPush == kHost)
                           : LiveRoomMessage::sendDeparture(groupId(), *me);
    hxChatVc->addMessage(message);
}

void QivMainVideoViewController::seedMemberList(const im::ImGroup& group) {
    // An empty list must stop here, because pop_back below removes the last comma and is undefined
    // on an empty string. Two names a and b become "a,b," and then "a,b".
    if (group.occupants.empty()) return;
    std::string names;
    for (const auto& name : group.occupants) names += name + ",";
    names.pop_back();
    MemberModel::getHX_avatarWithHX_userName(
        names, {},
        base::bind(weakSelf<QivMainVideoViewController>(),
                   [](QivMainVideoViewController& s, const std::vector<MemberModelPtr>& members) {
                       for (const auto& m : members) {
                           if (!m) continue;
                           LiveRoomMessage::noteSender(
                               s.qunMemberArr, LiveRoomMessage::Sender{m->HX_userName, m->member_nick,
                                                                       m->member_avatar, m->member_id});
                       }
                       // The records are gathered in qunMemberArr first and then merged into the
                       // chat's memberArray, which the recount below matches against the group.
                       s.makeChat();
                       // Senders the chat read meanwhile stay known.
                       for (const auto& entry : s.qunMemberArr) {
                           LiveRoomMessage::noteSender(
                               s.hxChatVc->memberArray,
                               LiveRoomMessage::Sender{entry.value("HX_userName", std::string()),
                                                       entry.value("member_nick", std::string()),
                                                       entry.value("member_avatar", std::string()), 0});
                       }
                       // The viewer's own arrival was counted before the server
                       // named who else is in: the row shows them too, not only
                       // after the next arrival or departure.
                       s.updateQunMemberCountWithArr(s.hxChatVc->memberArray);
                   }),
        {});
}

void QivMainVideoViewController::viewWillAppear(bool animated) {
    if (auto nav = navigationController()) {
        // Recorded on the first appearance only. By a later one the room has changed the bar
        // itself, and what must be restored is the state the room found.
        if (!barWasHidden_) barWasHidden_ = nav->isNavigationBarHidden();
        nav->setNavigationBarHidden(true, animated);
    }
    if (hxChatVc && hxChatVc->hxChatToolBar.view) hxChatVc->hxChatToolBar.view->setHidden(true);
    // The flag is cleared before the request, so one trip to the wallet causes one reading, and a
    // failed one leaves the shown balance as it is.
    if (toWallet_) {
        // Back from the wallet: the balance the gift panel shows is read again.
        toWallet_ = false;
        MemberModel::member_infoWithkey(DataStore::curMemberKey(), {},
                                        base::bind(weakSelf<QivMainVideoViewController>(),
                                                   [](QivMainVideoViewController& s, const MemberModelPtr& me) {
                                                       if (me && s.hxChatVc && s.hxChatVc->bottomGiftView) {
                                                           s.hxChatVc->bottomGiftView->confCurDorloCountWithInt(
                                                               me->member_ava_dorlo);
                                                       }
                                                   }),
                                        {});
    }
}

void QivMainVideoViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    auto nav = navigationController();
    // Gives the next screen the bar as the room found it; with nothing recorded the bar is left
    // alone.
    if (nav && barWasHidden_) nav->setNavigationBarHidden(*barWasHidden_, animated);
}

void QivMainVideoViewController::viewDidAppear(bool) {
    // Hidden once more without animation, in case the transition brought the bar back after
    // viewWillAppear.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
    if (hxChatVc && hxChatVc->hxChatToolBar.view) hxChatVc->hxChatToolBar.view->setHidden(true);
    // Pushing starts only when the room is on screen, and is asked for again each time it
    // reappears, as after the host page or the wallet.
    if (pushStreamVc) pushStreamVc->startPushStream();
}

// ---- counting ----

void QivMainVideoViewController::updateQunMemberCountWithArr(const base::Value& members) {
    // The count is read after a pause of kRecountSeconds and then from the server, not worked out
    // from arrivals and departures. The lambdas carry their own copy of members, so later changes
    // to the caller's list do not affect this recount.
    auto self = weakSelf<QivMainVideoViewController>();
    base::RunLoop::main().postAfter(
        kRecountSeconds,
        [self, members] {
            auto s = self.lock();
            if (!s) return;
            im::ImClient::shared().groupManager().fetchGroupInfo(
                s->groupId(), true,
                [self, members](const std::optional<im::ImGroup>& group, const im::ImErrorOpt& error) {
                    if (error || !group) return;
                    base::RunLoop::main().post([self, members, group = *group] {
                        auto s = self.lock();
                        if (!s) return;
                        // Everyone in the room counts, the host too; the row
                        // shows the others, as the host has the header's own
                        // picture. The same for the host's room and a
                        // viewer's, however the viewer came in.
                        s->qunMemberArr = base::Value::array();
                        s->memberCount = group.groupOccupantsCount;
                        // Keeps the group's order and picks the known record for each name. With
                        // members a and b, records for b and c and 3 occupants, the row shows b
                        // alone while the label says 3. A name without a record is counted but not
                        // drawn.
                        for (const auto& name : group.members) {
                            for (const auto& entry : members) {
                                if (entry.is_object() && entry.value("HX_userName", std::string()) == name) {
                                    s->qunMemberArr.push_back(entry);
                                }
                            }
                        }
                        if (s->headerView) s->headerView->setDataArr(s->qunMemberArr);
                        s->updataMemberCountLabel();
                    });
                });
        },
        self);
}

void QivMainVideoViewController::updataMemberCountLabel() {
    if (headerView) headerView->countLabel->setText(std::to_string(memberCount));
}

// The text is kept in dorloCount as well as shown, so a call made before the header exists or
// after it is gone is harmless.
void QivMainVideoViewController::updateDorloCountWithStr(const std::string& text) {
    dorloCount = text;
    updataDorloLabel();
}

void QivMainVideoViewController::updataDorloLabel() {
    if (headerView) headerView->updateDorloCountWithStr(dorloCount);
}

// ---- the bars ----

void QivMainVideoViewController::clickKeyBoardBtn() {
    bottomView->setHidden(true);
    if (!hxChatVc->hxChatToolBar.view) return;
    hxChatVc->hxChatToolBar.view->setHidden(false);
    // Taking focus brings up the keyboard, whose notification hides the header. When the keyboard
    // goes, keyboardWillHide restores both bars and hides the input bar again.
    if (auto field = hxChatVc->hxChatToolBar.inputTextView()) field->becomeFirstResponder();
}

// The bottom bar and the chat's input bar take turns in the same place, so showing one here hides
// the other.
void QivMainVideoViewController::giftViewHiden() {
    if (bottomView) bottomView->setHidden(false);
    if (hxChatVc && hxChatVc->hxChatToolBar.view) hxChatVc->hxChatToolBar.view->setHidden(true);
}

void QivMainVideoViewController::keyboardWillShow() {
    if (headerView) headerView->setHidden(true);
}

void QivMainVideoViewController::keyboardWillHide() {
    if (bottomView) bottomView->setHidden(false);
    if (hxChatVc && hxChatVc->hxChatToolBar.view) hxChatVc->hxChatToolBar.view->setHidden(true);
    if (headerView) headerView->setHidden(false);
}

void QivMainVideoViewController::rechargeBtnClick() {
    auto wallet = ScreenDirectory::shared().wallet(1);
    if (!wallet) return;
    wallet->setHidesBottomBarWhenPushed(true);
    // Set from the push's own result, so the balance is read again on return only if the wallet
    // was really opened.
    toWallet_ = pushScreen(*this, wallet);
}

// The header passes on whatever host it was bound to, null included, so a tap without a host is
// dropped here.
void QivMainVideoViewController::openHostPage(const MemberModelPtr& host) {
    if (!host) return;
    pushScreen(*this, ScreenDirectory::shared().memberMainPageReturning(host->member_id));
}

// ---- closing ----

void QivMainVideoViewController::enableClose() {
    // exitGroup clears bottomView while replies may still be on their way, hence the check.
    if (bottomView) bottomView->closeBtn->setUserInteractionEnabled(true);
}

// A viewer leaves at once, while a host is asked first, since closing ends the show for everybody
// in it.
void QivMainVideoViewController::cancelBtnClick() {
    if (isPush != kHost) {
        exitCurController();
        return;
    }
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("温馨提示", "您确定要关闭房间吗？", weakSelf<ui::AlertViewDelegate>(), std::string("取消"),
                         {"关闭"});
    alert->show();
}

void QivMainVideoViewController::alertView_clickedButtonAtIndex(ui::AlertView&, int index) {
    // The cancel button has index 0 and the single other button index 1. Cancelling only makes the
    // close button usable again.
    if (index == 1) {
        exitStateChangeWithState(0);
        return;
    }
    enableClose();
}

void QivMainVideoViewController::exitStateChangeWithState(int state) {
    if (state == QivPushStreamViewController::kNetworkLost) {
        // Nothing can be told now; the show is stopped once the network is back.
        HUDHelper::hideAllHUDsForView(view(), false);
        // The values are read from liveM before the room is popped. Without a show there is
        // nothing to stop later, so only the screen closes.
        if (liveM) StopWhenOnline::schedule(DataStore::curMemberKey(), liveM->trace_id, streamIdOf(liveM), groupId());
        popToRootAndAnnounce();
        return;
    }
    const base::Value streamId = streamIdOf(liveM);
    // The stop request goes out even without a stream id, but the close button is freed at once so
    // the host can press it again.
    if (streamId.is_null()) enableClose();
    auto self = weakSelf<QivMainVideoViewController>();
    LiveShowModel::stopShowWithkey(
        DataStore::curMemberKey(), liveM ? liveM->trace_id : 0, streamId, RequestHUD::spinner(self, "正在关闭..."),
        base::bind(self,
                   [](QivMainVideoViewController& s, const std::string&) {
                       RequestHUD::hide(s);
                       // The push ends only after the server has accepted the stop. On a refusal
                       // dissolutionGroup ends it instead, so both replies lead to a stopped
                       // camera and a dissolved group.
                       if (s.pushStreamVc) s.pushStreamVc->stopPushStream();
                       s.dissolutionGroup();
                   }),
        base::bind(self, [](QivMainVideoViewController& s, const base::Error&) {
            // The server's refusal does not keep the show open.
            s.enableClose();
            s.dissolutionGroup();
        }));
}

void QivMainVideoViewController::dissolutionGroup() {
    if (pushStreamVc) pushStreamVc->stopPushStream();
    enableClose();
    auto self = weakSelf<QivMainVideoViewController>();
    im::ImClient::shared().groupManager().destroyGroup(groupId(), [self](const im::ImErrorOpt& error) {
        base::RunLoop::main().post([self, error] {
            auto s = self.lock();
            if (!s) return;
            HUDHelper::hideAllHUDsForView(s->view(), false);
            // A failure asks again until the count reaches kMostDestroyRetries. Raising the count
            // after the new call is early enough, because that call's result is handled in a later
            // task on the main run loop.
            if (error && s->jiesanCount < kMostDestroyRetries) {
                s->dissolutionGroup();
                ++s->jiesanCount;
                return;
            }
            // Even a group that would not go leaves the show ended for the host:
            // StopShow has been sent.
            s->popToRootAndAnnounce();
        });
    });
}

void QivMainVideoViewController::popToRootAndAnnounce() {
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
    // Two separate notices: the first carries the group's id for listeners tied to that group, the
    // second says only that a show has ended.
    ChatNotices::postExitGroup(groupId());
    base::NotificationCenter::defaultCenter().post(LiveShowModel::kShowEndedNotification);
}

void QivMainVideoViewController::exitCurController() {
    sendRoomState(false);
    // The pause gives the departure message time to go out while the member still belongs to the
    // group. The lambda holds a bare this, so the weak pointer passed with it is what ties the
    // task to the room's life.
    base::RunLoop::main().postAfter(kLeaveSeconds, [this] { exitHXGroup(); }, weakSelf<QivMainVideoViewController>());
}

void QivMainVideoViewController::exitHXGroup() {
    enableClose();
    // Set before the request and not on its success, so the destructor never sends another leave
    // for a room that has already asked.
    leftGroup_ = true;
    auto self = weakSelf<QivMainVideoViewController>();
    const std::string group = groupId();
    im::ImClient::shared().groupManager().leaveGroup(group, [self, group](const im::ImErrorOpt& error) {
        base::RunLoop::main().post([self, group, error] {
            auto s = self.lock();
            if (!s) return;
            HUDHelper::hideAllHUDsForView(s->view(), false);
            if (!error) {
                ChatNotices::postExitGroup(group);
                return;
            }
            // One more attempt is made without waiting for its outcome. The screen closes directly
            // here, since no exit notice is posted after a failure.
            im::ImClient::shared().groupManager().leaveGroup(group, [](const im::ImErrorOpt&) {});
            popScreen(*s);
        });
    });
}

// Takes the video and the bars off first and then lets go of them, so replies that arrive later
// find null pointers and skip their work. The pop comes last.
void QivMainVideoViewController::exitGroup() {
    for (const auto& child : {std::shared_ptr<ui::ViewController>(pushStreamVc), std::shared_ptr<ui::ViewController>(plPlayVc)}) {
        if (!child) continue;
        child->view()->removeFromSuperview();
        child->removeFromParentViewController();
    }
    pushStreamVc.reset();
    plPlayVc.reset();
    for (const auto& bar : {std::shared_ptr<ui::View>(headerView), std::shared_ptr<ui::View>(bottomView)}) {
        if (bar) bar->removeFromSuperview();
    }
    headerView.reset();
    bottomView.reset();
    leaveRoom();
}

void QivMainVideoViewController::leaveRoom() {
    auto nav = navigationController();
    if (!nav) return;
    const auto& stack = nav->viewControllers();
    // Looks for the room itself rather than the top of the stack, because another screen may lie
    // above it. With a stack of list, room and host page the pop goes to the list and removes both
    // others. A room at the bottom, or not in the stack, stays put.
    auto it = std::find(stack.begin(), stack.end(), sharedSelf<ui::ViewController>());
    if (it == stack.end() || it == stack.begin()) return;
    // Held by value, so the target stays valid while the pop changes the list that stack refers
    // to.
    const auto below = *std::prev(it);
    nav->popToViewController(below, true);
}

void QivMainVideoViewController::onLeftGroup(const im::ImGroup& group, im::ImGroupLeaveReason reason,
                                             const im::ImErrorOpt&) {
    // Events for other groups are ignored, and so are repeats after the show's end has been
    // handled, because isChatGroup is false from then on.
    if (!isChatGroup || group.groupId != groupId()) return;
    // A host goes back to the root whatever the reason. A viewer removed for any reason but the
    // group's end returns to the screen below without a message.
    if (reason != im::ImGroupLeaveReason::Destroyed || isPush == kHost) {
        if (isPush == kHost) {
            if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
        } else {
            leaveRoom();
        }
        return;
    }
    // The host ended the show: the viewer reads so before the room goes.
    isChatGroup = false;
    // The player no longer reports to the room, so an error from the ended stream cannot interrupt
    // the message, which stays up as long as the delay before exitGroup.
    if (plPlayVc) plPlayVc->delelgate.reset();
    HUDHelper::addHUDInView(view(), kShowEndedText, kShowEndedSeconds);
    // The room goes with its player: the screen that opened it may keep it,
    // and a player left waiting for the ended stream would report a poor network.
    base::RunLoop::main().postAfter(kShowEndedSeconds, [this] { exitGroup(); }, weakSelf<QivMainVideoViewController>());
}
