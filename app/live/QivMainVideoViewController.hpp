#pragma once
// One live show's screen, for its host (the camera goes out through the push
// controller) or for a viewer (the player plays the host's stream). Over the
// video lie the room chat, the header with the host, the host's dorlo and the
// people in the room, and the bottom bar. The room announces arrivals and a
// viewer's departure in the show's chat group, keeps the header current,
// leads to the wallet and the host's page, and closes the show: the host
// tells the server and destroys the group, a viewer says goodbye and leaves it.

#include <memory>
#include <optional>
#include <string>

#include "app/live/PLPlayerViewController.hpp"
#include "app/live/QivHXChatGroupViewController.hpp"
#include "app/live/QivMainVideoBottomView.hpp"
#include "app/live/QivMainVideoHeaderView.hpp"
#include "app/live/QivPushStreamViewController.hpp"
#include "app/model/LiveShowModel.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/Value.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/ViewController.hpp"
#include "services/im/ImListeners.hpp"
#include "services/im/ImTypes.hpp"

class QivMainVideoViewController : public ui::ViewController,
                                   public ui::AlertViewDelegate,
                                   public QivHXChatGroupViewControllerDelegate,
                                   public PLPlayerViewControllerDelegate,
                                   public im::ChatListener {
public:
    static constexpr int kHost = 1;
    static constexpr int kViewer = 0;
    static constexpr int kMostDestroyRetries = 2;
    static constexpr double kRecountSeconds = 1.0;
    static constexpr double kLeaveSeconds = 1.0;
    // What a viewer reads, and how long, when the host ended the show.
    static constexpr const char* kShowEndedText = "直播已结束";
    static constexpr double kShowEndedSeconds = 1.5;
    static constexpr double kHeaderHeight = 100;
    static constexpr double kBottomHeight = 50;

    ~QivMainVideoViewController() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void exitStateChangeWithState(int state);
    void cancelBtnClick();
    void exitCurController();
    void exitHXGroup();
    void dissolutionGroup();
    void exitGroup();
    void clickKeyBoardBtn();
    void giftViewHiden();
    void keyboardWillShow();
    void keyboardWillHide();
    void updataDorloLabel();
    void updataMemberCountLabel();

    // The room chat's delegate.
    std::string avatarWithChatter(const std::string&) override { return ""; }
    std::string nickNameWithChatter(const std::string&) override { return ""; }
    void updateDorloCountWithStr(const std::string& text) override;
    void updateQunMemberCountWithArr(const base::Value& members) override;
    void rechargeBtnClick() override;
    // The player's.
    void errorWithNetWorkTimeOutExitPlayer() override { exitCurController(); }

    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void onLeftGroup(const im::ImGroup& group, im::ImGroupLeaveReason reason, const im::ImErrorOpt& error) override;

    // The show's chat group id.
    std::string groupId() const;

    int isPush = kViewer;
    LiveShowModelPtr liveM;
    MemberModelPtr curM;
    im::ImGroup emGroup;
    std::shared_ptr<QivPushStreamViewController> pushStreamVc;
    std::shared_ptr<PLPlayerViewController> plPlayVc;
    std::shared_ptr<QivHXChatGroupViewController> hxChatVc;
    std::shared_ptr<QivMainVideoHeaderView> headerView;
    std::shared_ptr<QivMainVideoBottomView> bottomView;
    std::string dorloCount;
    int memberCount = 0;
    bool isChatGroup = false;
    int jiesanCount = 0;
    base::Value qunMemberArr = base::Value::array();

private:
    void makeChat();
    void readHostTotal();
    void sendRoomState(bool arrival);
    void seedMemberList(const im::ImGroup& group);
    void openHostPage(const MemberModelPtr& host);
    void popToRootAndAnnounce();
    // Back to the screen that opened the room, which keeps what lay under it.
    void leaveRoom();
    void enableClose();

    bool toWallet_ = false;
    // This room has left its group itself.
    bool leftGroup_ = false;
    // Whether the bar was hidden when the room first came: it is so again
    // whenever the room gives way to another screen.
    std::optional<bool> barWasHidden_;
};
