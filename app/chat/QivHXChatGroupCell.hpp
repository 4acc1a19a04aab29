#pragma once
// The older room row with its text bubble: a round avatar, the sender's name
// for others' group messages, and the bubble right of the avatar. Nothing
// creates it today.

#include <memory>
#include <string>

#include "app/chat/QivHXChatGroupBaseCell.hpp"
#include "platform/ui/ActivityIndicator.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"

class QivHXChatGroupCell : public QivHXChatGroupBaseCell {
public:
    static constexpr double kBubbleX = 50;

    void initWithMessageModel(const std::shared_ptr<MessageModel>& model, const std::string& reuseIdentifier) override;
    void setMessageModel(const std::shared_ptr<MessageModel>& model) override;
    bool canBecomeFirstResponder() const override { return true; }

    // Declared for the send state; this row never shows one.
    std::shared_ptr<ui::View> activityView;
    std::shared_ptr<ui::Button> retryButton;
    std::shared_ptr<ui::ActivityIndicator> activtiy;
    std::shared_ptr<ui::Label> hasRead;

    static double bubbleViewHeightForMessageModel(const MessageModel& model);
    static double tableView_heightForRowAtIndexPath_withObject(ui::TableView* tableView, const ui::IndexPath& indexPath,
                                                               const MessageModel& model);

protected:
    void layoutSubviews() override;
};
