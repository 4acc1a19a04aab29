#pragma once
// A chat message row: the base's avatar and name, the bubble of the message's
// kind, and for the member's own messages the send state left of the bubble:
// a spinner while sending, a resend button after a failure, "已读" once the
// partner has read it. A cell keeps the bubble class it was built for; the
// reuse identifiers keep kinds and sides apart.

#include <memory>
#include <string>

#include "app/chat/IMChatViewBaseCell.hpp"
#include "platform/ui/ActivityIndicator.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"

class IMChatViewCell : public IMChatViewBaseCell {
public:
    static constexpr double kIndicatorSize = 20;
    static constexpr double kBubbleGap = 5;
    static constexpr double kGroupBubbleTop = 25;
    static constexpr double kReceivedBubbleX = 50;

    void initWithMessageModel(const std::shared_ptr<MessageModel>& model, const std::string& reuseIdentifier) override;
    void setupSubviewsForMessageModel(const std::shared_ptr<MessageModel>& model) override;
    void setMessageModel(const std::shared_ptr<MessageModel>& model) override;
    std::shared_ptr<IMChatBaseBubbleView> bubbleViewForMessageModel(const MessageModel& model);

    // Present only in cells of the member's own messages.
    std::shared_ptr<ui::View> activityView;
    std::shared_ptr<ui::Button> retryButton;
    std::shared_ptr<ui::ActivityIndicator> activtiy;
    std::shared_ptr<ui::Label> hasRead;

    // Sends "kResendButtonTapEventName" with {"kShouldResendCell": the message's id}.
    void retryButtonPressed();
    bool canBecomeFirstResponder() const override { return true; }

    static double bubbleViewHeightForMessageModel(const MessageModel& model);
    static double tableView_heightForRowAtIndexPath_withObject(ui::TableView* tableView, const ui::IndexPath& indexPath,
                                                               const MessageModel& model);

protected:
    void layoutSubviews() override;

private:
    void layoutSendState();
};
