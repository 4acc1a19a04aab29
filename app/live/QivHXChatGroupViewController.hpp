#pragma once
// A live room's chat: a clear layer over the video with the latest lines of
// the show's chat group, the text input, the gift panel and the reward
// banners. It charges gifts through the server and announces them in the
// group, hands the room its people and the host's dorlo, and offers the
// wallet when the viewer is short of dorlo.
//
// Messages are read and formatted on a serial work queue of the chat's own;
// everything they change (the member list, the rows, the counters, the
// banners) changes on the main queue, in the order the work queue produced it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/model/GiftModel.hpp"
#include "app/model/LiveRoomMessage.hpp"
#include "app/model/LiveShowModel.hpp"
#include "app/widgets/LiveRoomParts.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/Value.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"
#include "services/im/ImConversation.hpp"
#include "services/im/ImListeners.hpp"

class KLRewardMessageListView;
class QivGiftView;

class QivHXChatGroupViewControllerDelegate {
public:
    virtual ~QivHXChatGroupViewControllerDelegate() = default;
    virtual std::string avatarWithChatter(const std::string& chatter) = 0;
    virtual std::string nickNameWithChatter(const std::string& chatter) = 0;
    virtual void updateDorloCountWithStr(const std::string& text) = 0;
    virtual void updateQunMemberCountWithArr(const base::Value& members) = 0;
    virtual void rechargeBtnClick() = 0;
};

// One row of the list: a time row (its text) or a message row.
struct QivRoomChatRow {
    bool isTime = false;
    std::string timeText;
    im::ImMessagePtr message;
    // The sender's chat user name as the hub vouched for it.
    std::string username;
    // The name settled on so far; "" looks in the member list when drawn.
    std::string nickName;
    std::string avatar;
};

class QivHXChatGroupViewController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ui::AlertViewDelegate,
                                     public im::ChatListener {
public:
    static constexpr int kStoredMessages = 20;
    static constexpr int kRechargeAlertTag = 22;
    static constexpr double kPanelSeconds = 0.3;
    static constexpr double kTableHeight = 150;
    static constexpr double kBarHeight = 46;
    static constexpr double kPanelHeight = 235;
    static constexpr std::int64_t kTimeRowGapMs = 60'000;
    static constexpr const char* kShortOfDorlo = "Dorlo不足";

    ~QivHXChatGroupViewController() override;
    void initWithChatter(const std::string& groupId, im::ImConversationType type);
    // YES is a group, NO a one-to-one chat.
    void initWithChatter(const std::string& groupId, bool isGroup);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void setMemberArray(const base::Value& members);
    void addMessage(const im::ImMessagePtr& message);
    void sendTextMessage(const std::string& text);
    void requestGivingGiftWithModel(const GiftModelPtr& gift);
    void sendHxExtMessageWithDorloCount(int count, const MemberModelPtr& giver);
    void loadMoreMessagesFrom(std::int64_t beforeMs, int count, bool append);
    void reloadData();
    void scrollViewToBottom(bool animated);
    void showGiftView();
    void hideGiftView();
    void keyBoardHidden();
    void didChangeFrameToHeight(double height);
    void didSendText(const std::string& text);
    void exitGroup();
    // Observes the app coming back to the front, which rebuilds the rows.
    void registerBecomeActive();
    void didBecomeActive();
    void applicationDidEnterBackground();
    bool shouldMarkMessageAsRead() const;
    // Whether a message is due a read receipt; a group's never is.
    bool shouldAckMessage(const im::ImMessage& message, bool read) const;
    // On the work queue: read receipts for each, and read marks in the conversation.
    void sendHasReadResponseForMessages(const std::vector<im::ImMessagePtr>& list);
    void markMessagesAsRead(const std::vector<im::ImMessagePtr>& list);
    void setIsInvisible(bool invisible);
    void handleCallNotification(const base::Notification& notification);
    im::ImMessageType messageType() const;
    bool isChatGroup() const { return conversationType != im::ImConversationType::Chat; }
    // The host's received dorlo the header shows; gifts seen add to it.
    void setHostDorlo(long long count) { hostDorlo_ = count; }

    // The name a message row shows: its settled name, else the member list's.
    std::string displayNameFor(QivRoomChatRow& row) const;

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataSource.size()); }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    void onMessageReceived(const im::ImMessagePtr& message) override;
    void onCmdMessageReceived(const im::ImMessagePtr& message) override;
    void onDeliveryStateChanged(const im::ImMessagePtr& message, const im::ImErrorOpt& error) override;
    void onServerRejectedMessage(const std::string& messageId, const std::string& chatter,
                                 const im::ImError& error) override;
    void onReadReceiptReceived(const im::ImReceipt& receipt) override;
    void onOfflineMessagesReceived(const std::vector<im::ImMessagePtr>& messages) override;
    void onLeftGroup(const im::ImGroup& group, im::ImGroupLeaveReason reason, const im::ImErrorOpt& error) override;
    void onGroupInfoUpdated(const im::ImGroup& group, const im::ImErrorOpt& error) override;

    std::string chatter;
    im::ImConversationType conversationType = im::ImConversationType::GroupChat;
    im::ImConversationPtr conversation;
    std::weak_ptr<QivHXChatGroupViewControllerDelegate> delelgate;
    int memberId = 0;
    base::Value memberArray = base::Value::array();
    std::vector<im::ImMessagePtr> messages;
    std::vector<QivRoomChatRow> dataSource;
    std::shared_ptr<ui::TableView> tableView;
    LiveRoomInputBar hxChatToolBar;
    std::shared_ptr<ui::View> bgView;
    std::shared_ptr<ui::View> anmationView;
    std::shared_ptr<KLRewardMessageListView> MlistView;
    std::shared_ptr<QivGiftView> bottomGiftView;
    GiftModelPtr giftM;
    bool isInvisible = false;
    bool isScrollToBottom = false;
    // A group id is never a robot's name.
    bool isRobot = false;
    int lianfa_num = 0;
    std::string lianfa_hash;

private:
    struct Formatted {
        QivRoomChatRow row;
        std::optional<QivRoomChatRow> timeRow;
        LiveRoomMessage::Reading reading;
    };
    // On the work queue: the rows of messages in order, time rows first where
    // due. Stored messages are only shown; a message shown live is also read
    // for its sender, the room's state and its gift.
    std::vector<Formatted> formatMessages(const std::vector<im::ImMessagePtr>& batch);
    std::vector<Formatted> formatMessage(const im::ImMessagePtr& message);
    std::vector<Formatted> format(const std::vector<im::ImMessagePtr>& batch, bool read);
    // The receipts due among `list`, sent.
    void ackDue(const std::vector<im::ImMessagePtr>& list);
    // On main: what a live message changes.
    void applyLive(std::vector<Formatted> formatted);
    void markMessageFailed(const std::string& messageId);
    // A chat on a navigation stack of its own leaves it: back to the chat,
    // then the chat itself.
    void leaveStack(bool animated);
    void markAllRead();

    std::shared_ptr<base::WorkQueue> workQueue_;
    // Owned by the work queue: the time of the last time row, in ms.
    std::int64_t chatTagDate = 0;
    std::optional<long long> hostDorlo_;
};
