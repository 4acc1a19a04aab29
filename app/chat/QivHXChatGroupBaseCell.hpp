#pragma once
// An older bubble-style row of a room's group chat: every message on the
// left, the sender's avatar at the top left with the name beside it in
// orange. No table uses it today; the room shows its lines with
// QivMessageTableViewCell.

#include <memory>
#include <string>

#include "app/chat/IMChatViewBaseCell.hpp"

class QivHXChatGroupBaseCell : public IMChatViewBaseCell {
public:
    static constexpr double kNameLabelWidth = 180;

    void initWithMessageModel(const std::shared_ptr<MessageModel>& model, const std::string& reuseIdentifier) override;
    void setupSubviewsForMessageModel(const std::shared_ptr<MessageModel>& model) override;

    // Every row is a received one: "MessageCellReceiver" and the kind's word.
    static std::string cellIdentifierForMessageModel(const MessageModel& model);

protected:
    void layoutSubviews() override;
};
