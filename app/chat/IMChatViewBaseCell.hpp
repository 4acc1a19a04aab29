#pragma once
// The base of a chat message row: the sender's avatar on the sender's side,
// the sender's name beside it (group conversations only), and the avatar
// fetched from the marketplace by the sender's chat user name. A tap on the
// avatar runs the callback the chat screen binds.

#include <memory>
#include <string>

#include "app/chat/IMChatBaseBubbleView.hpp"
#include "app/chat/MessageModel.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/IndexPath.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace ui {
class TableView;
}

class IMChatViewBaseCell : public ui::TableViewCell {
public:
    static constexpr double kHeadImageSize = 40;
    static constexpr double kHeadImageTop = 8;
    static constexpr double kHeadImageInset = 5;

    // Builds the avatar and the name label for the model's side; the model
    // itself comes with setMessageModel.
    virtual void initWithMessageModel(const std::shared_ptr<MessageModel>& model, const std::string& reuseIdentifier);

    std::shared_ptr<ui::ImageView> headImageView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<IMChatBaseBubbleView> bubbleView;
    std::shared_ptr<MessageModel> messageModel;
    base::Callback<void()> enterUserMainBlock;

    virtual void setMessageModel(const std::shared_ptr<MessageModel>& model);
    virtual void setupSubviewsForMessageModel(const std::shared_ptr<MessageModel>& model);
    void bindEnterUserMainWithBlock(base::Callback<void()> block) { enterUserMainBlock = std::move(block); }
    void headImagePressed();

    // "MessageCell", "Sender" or "Receiver", then the kind's word.
    static std::string cellIdentifierForMessageModel(const MessageModel& model);
    // "MessageCell" and the side's word, then the kind's word ("Text" ... "Audio").
    static std::string cellIdentifierForSide(const std::string& side, const MessageModel& model);
    static double tableView_heightForRowAtIndexPath_withObject(ui::TableView* tableView, const ui::IndexPath& indexPath,
                                                               const MessageModel& model);

protected:
    void layoutSubviews() override;
};
