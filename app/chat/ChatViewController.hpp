#pragma once
// The chat screen: one one-to-one, group or chat-room conversation of the
// messaging client, a table of messages above the input bar. It loads the
// conversation 20 messages at a time (older pages by pulling down), puts a
// time row before a message more than a minute from the last time shown,
// follows sent messages' delivery and read receipts, sends read receipts
// while it is in front, and sends text, pictures, voice, video and places.
// In a one-to-one chat it looks the partner up by chat user name and keeps
// the partner's record in the conversation under "member_info".
//
// Loading, row building, receipts and read marks run on a serial queue of
// the screen's own; every change to the rows is made on the main thread, in
// the order the queue produced it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/chat/DXChatBarMoreView.hpp"
#include "app/chat/DXMessageToolBar.hpp"
#include "app/chat/IMCDDeviceManager.hpp"
#include "app/chat/LocationViewController.hpp"
#include "app/chat/MessageModel.hpp"
#include "app/chat/MessageReadManager.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/base/Date.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/media/ImagePickerController.hpp"
#include "platform/ui/MenuController.hpp"
#include "platform/ui/RefreshDropView.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"
#include "services/im/ImConversation.hpp"
#include "services/im/ImListeners.hpp"

// Optional source of the names and pictures a chat shows.
class ChatViewControllerDelegate {
public:
    virtual ~ChatViewControllerDelegate() = default;
    virtual std::optional<std::string> nickNameWithChatter(const std::string&) { return std::nullopt; }
    virtual std::optional<std::string> avatarWithChatter(const std::string&) { return std::nullopt; }
};

class ChatViewController : public ui::ViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public ui::RefreshDropViewDelegate,
                           public DXMessageToolBarDelegate,
                           public DXChatBarMoreViewDelegate,
                           public LocationViewDelegate,
                           public IMCDDeviceManagerDelegate,
                           public media::ImagePickerControllerDelegate,
                           public im::ChatListener,
                           public im::CallListener {
public:
    // A row: a time text, or a message.
    using Row = std::variant<std::string, std::shared_ptr<MessageModel>>;

    static constexpr int kPageSize = 20;
    // A message further than this from the last time row gets its own.
    static constexpr std::int64_t kTimeRowGapMs = 60 * 1000;
    static constexpr double kTimeRowHeight = 40;
    static constexpr const char* kAdmin = "admin";
    // Chat user names of this many characters or fewer are no members.
    static constexpr std::size_t kLongestNonMemberChatter = 10;
    static constexpr const char* kRobotExtKey = "em_robot_message";
    static constexpr const char* kShowPickerKey = "isShowPicker";

    ~ChatViewController() override;

    void initWithChatter(const std::string& chatter, im::ImConversationType conversationType);
    void initWithChatter(const std::string& chatter, bool isGroup);

    const std::string& chatter() const { return chatter_; }
    im::ImConversationType conversationType() const { return conversationType_; }
    bool isChatGroup() const { return conversationType_ != im::ImConversationType::Chat; }
    im::ImMessageType messageType() const { return conversationType_; }
    const im::ImConversationPtr& conversation() const { return conversation_; }
    bool isRobot() const { return isRobot_; }
    bool isInvisible() const { return isInvisible_; }
    void setIsInvisible(bool isInvisible);

    // 10 when opened from a member's main page.
    std::int32_t clickCount = 0;
    std::weak_ptr<ChatViewControllerDelegate> delelgate;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void back();
    void keyBoardHidden();
    void registerBecomeActive();
    // Back in the application: the rows are redrawn and, while shown, read.
    void didBecomeActive() { reloadData(); }
    // The delete button of a one-to-one chat: asks, then empties the conversation.
    void removeAllMessages();

    // --- Rooms, groups and calls
    bool isKicked() const { return isKicked_; }
    void joinChatroom(const std::string& roomId);
    void saveChatroom(const im::ImChatroom& room);
    // The right button of a group or room: its members and details.
    void showRoomContact();
    // "RemoveAllMessages" for this group or room: emptied without asking.
    void removeAllMessages(const base::Notification& notification);
    void exitGroup();
    void handleCallNotification(const base::Notification& notification);
    void insertCallMessage(const base::Notification& notification);
    void moreViewAudioCallAction(DXChatBarMoreView&) override;
    void moreViewVideoCallAction(DXChatBarMoreView&) override;
    void onChatroomOccupantJoined(const im::ImChatroom& room, const std::string& username) override;
    void onChatroomOccupantLeft(const im::ImChatroom& room, const std::string& username) override;
    void onRemovedFromChatroom(const im::ImChatroom& room, im::ImChatroomLeaveReason reason) override;
    void onLeftGroup(const im::ImGroup& group, im::ImGroupLeaveReason reason, const im::ImErrorOpt& error) override;
    void onGroupInfoUpdated(const im::ImGroup& group, const im::ImErrorOpt& error) override;
    // im::CallListener
    void onCallSessionStatusChanged(const std::shared_ptr<im::ImCallSession>& session, im::ImCallEndReason reason,
                                    const im::ImErrorOpt& error) override;

    // --- The message list
    std::vector<im::ImMessagePtr> messages;
    std::vector<Row> dataSource;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::RefreshDropView> slimeView;
    std::shared_ptr<DXMessageToolBar> chatToolBar;
    std::shared_ptr<media::ImagePickerController> imagePicker;

    void loadMoreMessagesFrom(std::int64_t timestampMs, int count, bool append);
    // The rows for the messages, time rows included; advances the time of
    // the last time row. Any thread.
    std::vector<Row> formatMessages(const std::vector<im::ImMessagePtr>& messages);
    std::vector<Row> formatMessage(const im::ImMessagePtr& message);
    void addMessage(const im::ImMessagePtr& message);
    void reloadData();
    void reloadTableViewDataWithMessage(const im::ImMessagePtr& message);
    void downloadMessageAttachments(const im::ImMessagePtr& message);
    // The row refreshes once the thumbnail is there; a failure shows its hint.
    void fetchThumbnailOfMessage(const im::ImMessagePtr& message);
    void scrollViewToBottom(bool animated);
    bool shouldAckMessage(const im::ImMessage& message, bool read) const;
    bool shouldMarkMessageAsRead() const;
    void sendHasReadResponseForMessages(const std::vector<im::ImMessagePtr>& messages);
    void markMessagesAsRead(const std::vector<im::ImMessagePtr>& messages);
    // The time of the last time row, in ms; 0 when unset.
    std::int64_t chatTagDate() const { return chatTagDateMs_.load(); }

    // --- Sending
    void sendTextMessage(const std::string& text);
    void sendImageMessage(const std::shared_ptr<gfx::Image>& image);
    void sendAudioMessage(const im::ImMessageBody& voice);
    void sendVideoMessage(const im::ImMessageBody& video);
    void sendLocationLatitude(double latitude, double longitude, const std::string& address) override;
    void hideImagePicker();
    bool canRecord();
    // The talk button's overlay shown and the microphone on.
    void startRecording(ui::View& recordView);
    // A call taking the sound or the app leaving the screen ends the talk
    // button's press: the overlay goes and the recording is dropped.
    void observeRecordingInterruptions();
    void recordingInterrupted();
    // The movie as MP4 beside it, made off the main thread and handed over
    // on it; none when no MP4 could be made.
    using Mp4Done = base::Callback<void(const std::optional<std::string>& mp4Path)>;
    static void convert2Mp4(const std::string& moviePath, Mp4Done done);
    // What the next recording is called: seconds now, then a number under 100000.
    static std::string voiceFileName();

    // ui::TableViewDataSource
    int tableView_numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    // ui::TableViewDelegate
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView& table,
                                                            const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool) override;
    // ui::RefreshDropViewDelegate
    void slimeRefreshStartRefresh(ui::RefreshDropView& refreshView) override;
    // DXMessageToolBarDelegate
    void didChangeFrameToHeight(double toHeight) override;
    void didSendText(const std::string& text) override;
    void didStartRecordingVoiceAction(ui::View& recordView) override;
    void didCancelRecordingVoiceAction(ui::View& recordView) override;
    void didFinishRecoingVoiceAction(ui::View& recordView) override;
    // DXChatBarMoreViewDelegate
    void moreViewPhotoAction(DXChatBarMoreView&) override;
    void moreViewTakePicAction(DXChatBarMoreView&) override;
    void moreViewLocationAction(DXChatBarMoreView&) override;
    // IMCDDeviceManagerDelegate
    void proximitySensorChanged(bool isCloseToUser) override;
    // media::ImagePickerControllerDelegate
    void imagePickerController_didFinishPickingMediaWithInfo(media::ImagePickerController& picker,
                                                             const media::PickedMediaInfo& info) override;
    void imagePickerControllerDidCancel(media::ImagePickerController& picker) override;
    // im::ChatListener
    void onDeliveryStateChanged(const im::ImMessagePtr& message, const im::ImErrorOpt& error) override;
    void onReadReceiptReceived(const im::ImReceipt& receipt) override;
    void onAttachmentDownloadStateChanged(const im::ImMessagePtr& message, const im::ImErrorOpt& error) override;
    void onThumbnailDownloadStateChanged(const im::ImMessagePtr& message, const im::ImErrorOpt& error) override;
    void onMessageReceived(const im::ImMessagePtr& message) override;
    void onCmdMessageReceived(const im::ImMessagePtr& message) override;
    void onServerRejectedMessage(const std::string& messageId, const std::string& chatter,
                                 const im::ImError& error) override;
    void onOfflineMessagesReceived(const std::vector<im::ImMessagePtr>& offlineMessages) override;
    void onLoginFromOtherDevice() override;
    void onRemovedFromServer() override;

    // Bubble and cell events: taps on bubbles, robot menu items, the resend
    // button; nothing goes further up.
    void routerEventWithName(const std::string& name, const base::Value& userInfo) override;

    // --- Touching messages
    void chatTextCellUrlPressed(const std::string& url);
    void chatAudioCellBubblePressed(const std::shared_ptr<MessageModel>& model);
    void chatImageCellBubblePressed(const std::shared_ptr<MessageModel>& model);
    void chatLocationCellBubblePressed(const std::shared_ptr<MessageModel>& model);
    void chatVideoCellPressed(const std::shared_ptr<MessageModel>& model);
    void playVideoWithVideoPath(const std::string& path);
    // The sender's main page, or back to it when this chat was opened from it.
    void enterUserMainOf(const std::string& chatUser);
    void handleLongPress(ui::GestureRecognizer& recognizer);
    void showMenuViewController(const std::shared_ptr<ui::View>& bubble, const ui::IndexPath& indexPath,
                                std::int64_t messageType);
    void copyMenuAction();
    void deleteMenuAction();
    void inputTextViewWillBeginEditing(XHMessageTextView& textView) override;
    // Stops the voice that plays; the device manager no longer tells this screen.
    void stopAudioPlayingWithChangeCategory(bool change);
    bool isPlayingAudio() const { return isPlayingAudio_; }
    // The row whose menu is open.
    std::optional<ui::IndexPath> longPressIndexPath;
    // The menu's items, made on the first long press.
    std::optional<ui::MenuItem> copyMenuItem;
    std::optional<ui::MenuItem> deleteMenuItem;
    // The shared reader that plays the voice messages and shows the pictures.
    MessageReadManager& messageReadManager() const { return MessageReadManager::defaultManager(); }

private:
    void memberArrived(const std::vector<MemberModelPtr>& members);
    void clearConversation();
    void decorate(std::vector<Row>& rows) const;
    void decorate(MessageModel& model) const;
    std::optional<std::size_t> rowOfMessage(const std::string& messageId) const;
    void replaceRow(std::size_t row, const std::shared_ptr<MessageModel>& model);
    void pageArrived(std::vector<im::ImMessagePtr> page, std::vector<Row> rows, bool append);
    void ackAndMark(const std::vector<im::ImMessagePtr>& shown);
    void resendMessageWithId(const std::string& messageId);
    base::Value outgoingExt() const;
    void sendAndShow(const im::ImMessagePtr& message);
    void presentPicker(media::ImagePickerSourceType source, std::vector<std::string> mediaTypes);
    void dismissPicker();
    void sendPickedMovie(const std::string& path);
    void recordingFinished(const std::optional<std::string>& path, int duration,
                           const std::optional<base::Error>& error);
    // Rooms, groups and calls: set up with the view, undone at the screen's end.
    void observeRoomsAndCalls();
    void leaveRoomsAndCalls();
    void postCallOut(int type);
    void addBubbleGestures();
    std::shared_ptr<MessageModel> modelOfEvent(const base::Value& userInfo) const;
    void showImageOfMessage(const im::ImMessagePtr& message, const std::string& localPath);

    std::string chatter_;
    im::ImConversationType conversationType_ = im::ImConversationType::Chat;
    im::ImConversationPtr conversation_;
    bool isRobot_ = false;
    bool isScrollToBottom_ = true;
    std::atomic<bool> isInvisible_ = false;
    bool isPlayingAudio_ = false;
    bool isKicked_ = false;
    std::atomic<std::int64_t> chatTagDateMs_ = 0;
    std::shared_ptr<base::WorkQueue> messageQueue_;
};
