#pragma once
// One line of a live room's chat over the video: the sender's name, a colon
// and the text. The name is white for one's own messages and gold for
// others'; the text is white when typed, light blue for a gift and, for an
// arrival or a departure, the name's colour. A message whose extension the
// room does not believe reads as typed text.

#include <memory>
#include <string>

#include "app/chat/MessageModel.hpp"
#include "platform/gfx/AttributedText.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/IndexPath.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"

class QivMessageTableViewCell : public ui::TableViewCell {
public:
    static constexpr gfx::Color kNameColor = gfx::Color::fromRGB(242, 166, 20);
    static constexpr gfx::Color kGiftColor = gfx::Color::fromRGB(150, 209, 239);
    static constexpr double kTextWidth = 230;

    static gfx::Font textLabelFont() { return gfx::Font::system(16); }
    static constexpr double lineSpacing = 0;
    static constexpr int textLabelLineBreakModel = 1;

    void initWithMessageModel(const std::shared_ptr<MessageModel>& model, const std::string& reuseIdentifier);
    void setMessageModel(const std::shared_ptr<MessageModel>& model);

    // The line as it shows, with its colours.
    static gfx::AttributedText lineFor(const MessageModel& model);
    static double tableView_heightForRowAtIndexPath_withObject(ui::TableView* tableView,
                                                               const ui::IndexPath& indexPath,
                                                               const MessageModel& model);
    static double heightForCellWithString(const std::string& text);
    // The gift line of a token; the text itself when it is no token.
    static std::string replaceHxGiftMessageWithStr(const std::string& text);

    std::shared_ptr<MessageModel> messageModel;
    std::shared_ptr<ui::Label> messageLabel;
};
