#pragma once
// A text message in its bubble: wrapped at 200 points between characters, web
// and mail addresses blue and underlined, and a robot's menu as its title and
// one underlined line per choice. A tap on an address sends
// "kRouterEventTextURLTapEventName" with {"url"}, a tap on a choice
// "kRouterEventMenuTapEventName" with {"text"}; the chat screen opens the one
// (MessageLinkOpener) and sends the other back to the robot.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app/chat/IMChatBaseBubbleView.hpp"
#include "platform/gfx/AttributedText.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Label.hpp"

class IMChatTextBubbleView : public IMChatBaseBubbleView {
public:
    static constexpr double kMaxTextWidth = 200;
    static constexpr double kMinHeight = 40;
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

    // A part of the shown text that answers a tap.
    struct Match {
        gfx::TextRange range;
        std::string url;     // an address, or
        std::string choice;  // a robot menu's choice
        bool isLink() const { return !url.empty(); }
    };

    void initWithFrame(const gfx::Rect& frame) override;

    std::shared_ptr<ui::Label> textLabel;

    void setModel(const std::shared_ptr<MessageModel>& model) override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void bubbleViewPressed(ui::GestureRecognizer& tap) override;

    const std::vector<Match>& matches() const { return matches_; }
    // Paints every match blue, the one holding `index` grey.
    void highlightLinksWithIndex(std::size_t index);
    static bool isIndex_inRange(std::size_t index, const gfx::TextRange& range);
    // The character drawn at `point` (bubble coordinates), or kNotFound.
    std::size_t characterIndexAtPoint(gfx::Point point) const;

    static gfx::Font textLabelFont();
    static double lineSpacing();
    static gfx::LineBreakMode textLabelLineBreakModel();
    // The text's height + 16, measured without making a bubble; a robot menu
    // is measured as the menu it shows.
    static double heightForBubbleWithObject(const MessageModel& model);
    // The text laid out at most 200 points wide.
    static gfx::Size textSize(const std::string& text);

protected:
    void layoutSubviews() override;

private:
    std::vector<Match> matches_;
};
