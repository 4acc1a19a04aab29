#include "app/chat/IMChatTextBubbleView.hpp"

#include <algorithm>

#include "app/model/RobotManager.hpp"
#include "platform/base/DataDetector.hpp"
#include "platform/base/Text.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/GestureRecognizer.hpp"

namespace {

gfx::ParagraphStyle textStyle() {
    gfx::ParagraphStyle style;
    style.lineSpacing = IMChatTextBubbleView::lineSpacing();
    style.lineBreakMode = IMChatTextBubbleView::textLabelLineBreakModel();
    return style;
}

// What a text bubble shows for a message: a robot's menu, or the text itself.
std::string shownText(const MessageModel& model) {
    if (model.message && RobotManager::sharedInstance().isRobotMenuMessage(*model.message)) {
        auto menu = RobotManager::sharedInstance().getRobotMenuMessageContent(*model.message);
        if (!menu.empty()) return menu;
    }
    return model.content;
}

}  // namespace

gfx::Font IMChatTextBubbleView::textLabelFont() { return gfx::Font::system(14); }
double IMChatTextBubbleView::lineSpacing() { return 0; }
gfx::LineBreakMode IMChatTextBubbleView::textLabelLineBreakModel() { return gfx::LineBreakMode::CharWrap; }

gfx::Size IMChatTextBubbleView::textSize(const std::string& text) {
    // Measured the way the label draws it (between characters), so the
    // bubble always holds every line the label shows.
    return gfx::TextMeasurementCache::shared()
        .boundingRect(text, textLabelFont(), {kMaxTextWidth, gfx::Size::unlimited().height}, textStyle())
        .size;
}

double IMChatTextBubbleView::heightForBubbleWithObject(const MessageModel& model) {
    return textSize(shownText(model)).height + 2 * kBubbleMargin;
}

void IMChatTextBubbleView::initWithFrame(const gfx::Rect& frame) {
    IMChatBaseBubbleView::initWithFrame(frame);
    textLabel = ui::makeView<ui::Label>();
    textLabel->setNumberOfLines(0);
    textLabel->setLineBreakMode(textLabelLineBreakModel());
    textLabel->setFont(textLabelFont());
    textLabel->setBackgroundColor(gfx::Color::clear());
    textLabel->setUserInteractionEnabled(false);
    addSubview(textLabel);
}

void IMChatTextBubbleView::setModel(const std::shared_ptr<MessageModel>& newModel) {
    IMChatBaseBubbleView::setModel(newModel);
    matches_.clear();
    if (!model) return;
    std::vector<std::string> choices;
    if (model->message && RobotManager::sharedInstance().isRobotMenuMessage(*model->message)) {
        auto menu = RobotManager::sharedInstance().getRobotMenuMessageContent(*model->message);
        if (!menu.empty()) {
            model->content = menu;
            choices = RobotManager::sharedInstance().getRobotMenuChoices(*model->message);
        }
    }
    if (!choices.empty()) {
        // Each choice answers on its own line: a choice whose words also occur
        // in the title would otherwise light up inside the title, and its own
        // line could not be chosen.
        std::size_t lineStart = base::text::length(RobotManager::sharedInstance().getRobotMenuMessageDigest(*model->message)) + 1;
        for (const auto& choice : choices) {
            const std::size_t length = base::text::length(choice);
            matches_.push_back({{lineStart, length}, {}, choice});
            lineStart += length + 1;
        }
    } else {
        for (auto& link : base::DataDetector::links(model->content)) {
            matches_.push_back({{link.range.location, link.range.length}, std::move(link.url), {}});
        }
    }
    gfx::AttributedText text(model->content);
    text.setParagraphStyle(textStyle());
    textLabel->setAttributedText(text);
    highlightLinksWithIndex(kNotFound);
    setNeedsLayout();
}

void IMChatTextBubbleView::highlightLinksWithIndex(std::size_t index) {
    if (!textLabel->attributedText()) return;
    gfx::AttributedText text = *textLabel->attributedText();
    std::vector<gfx::TextRange> ranges;
    ranges.reserve(matches_.size());
    for (const auto& match : matches_) ranges.push_back(match.range);
    text.setUnderline(true, ranges);
    text.setColor(gfx::Color::blue(), ranges);
    for (const auto& match : matches_) {
        if (isIndex_inRange(index, match.range)) text.setColor(gfx::Color::gray(), match.range);
    }
    textLabel->setAttributedText(text);
}

bool IMChatTextBubbleView::isIndex_inRange(std::size_t index, const gfx::TextRange& range) {
    return index >= range.location && index < range.end();
}

gfx::Size IMChatTextBubbleView::sizeThatFits(gfx::Size) const {
    if (!model) return {0, 0};
    const gfx::Size text = textSize(model->content);
    return {text.width + 3 * kBubbleMargin, std::max(text.height + 2 * kBubbleMargin, kMinHeight)};
}

void IMChatTextBubbleView::layoutSubviews() {
    IMChatBaseBubbleView::layoutSubviews();
    const gfx::Size size = bounds().size;
    // Never wider than the text was measured in: lines broken in a wider box
    // could differ from those the bubble was sized for, and a long text's
    // measured lines are kept for the label only at a width they hold.
    const double width = std::min(size.width - kBubbleArrowWidth - 2 * kBubbleMargin, kMaxTextWidth);
    textLabel->setFrame({model && model->isSender ? kBubbleMargin : kBubbleMargin + kBubbleArrowWidth, kBubbleMargin,
                         width, size.height - 2 * kBubbleMargin});
}

std::size_t IMChatTextBubbleView::characterIndexAtPoint(gfx::Point point) const {
    const gfx::Rect frame = textLabel->frame();
    if (!bounds().contains(point) || !frame.contains(point) || !textLabel->attributedText()) return kNotFound;
    gfx::AttributedText text = *textLabel->attributedText();
    text.setDefaults(textLabel->font(), textLabel->textColor());
    gfx::TextLayout layout(text, textLabel->font());
    layout.setMaxSize(frame.size);
    layout.setMaximumNumberOfLines(textLabel->numberOfLines());
    // The label centres its lines in its height; taps are read where they are drawn.
    const double top = frame.minY() + (frame.height() - layout.size().height) / 2;
    auto index = layout.characterIndexAt({point.x - frame.minX(), point.y - top});
    return index ? *index : kNotFound;
}

void IMChatTextBubbleView::bubbleViewPressed(ui::GestureRecognizer& tap) {
    const std::size_t index = characterIndexAtPoint(tap.locationInView(this));
    highlightLinksWithIndex(kNotFound);
    for (const auto& match : matches_) {
        if (!isIndex_inRange(index, match.range)) continue;
        if (match.isLink()) {
            routerEventWithName(kRouterEventTextURLTapEventName, eventInfo({{"url", match.url}}));
        } else {
            routerEventWithName(kRouterEventMenuTapEventName, eventInfo({{"text", match.choice}}));
        }
        return;
    }
}
