/*
 * Stacks comment lines down a scroll view, over a grey box that grows with them. build has to run
 * first, since the other members that touch the views use them without a check. After that, show
 * adds lines at comment_y, the running position that each line pushes down by its own height, and
 * endRefreshing stops the pull that asked for the page. The static helpers give a screen the text
 * and layout for the lines it makes.
 */
#include "app/widgets/CommentThread.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/widgets/CommentItemLable.hpp"
#include "app/widgets/CusButton.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"

namespace {

// The grey reaches this far past the last line, and begins as far above the first.
constexpr double kThreadPadding = 4;
constexpr double kThreadInset = 10;
// Counted from the scroll view's edge, not the grey box's, so a line sits 14 - 10 = 4 inside the
// grey on both sides.
constexpr double kLineInset = 14;

}  // namespace

void CommentThread::build(ui::View& screenView, const std::shared_ptr<ui::View>& header,
                          base::Callback<void()> reload, base::Callback<void()> more) {
    const auto bounds = screenView.bounds();
    const double width = bounds.width();
    contentView_ = ui::makeView<ui::ScrollView>({0, 0, width, bounds.height()});
    contentView_->setBackgroundColor(gfx::Color::white());
    screenView.addSubview(contentView_);
    contentView_->addSubview(header);
    commentsView_ =
        ui::makeView<ui::View>({kThreadInset, header->frame().height(), width - 2 * kThreadInset, 0});
    commentsView_->setBackgroundColor(gfx::Color::fromWhite(0.93));
    contentView_->addSubview(commentsView_);
    // Under a header 200 high the box starts at 200 and the first line at 204; comment_y0 keeps
    // that start for when the thread is laid anew.
    comment_y0 = comment_y = commentsView_->frame().origin.y + kThreadPadding;
    contentView_->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock(std::move(reload)));
    contentView_->setRefreshFooter(ui::RefreshFooter::footerWithRefreshingBlock(std::move(more)));
}

void CommentThread::show(std::size_t count, bool replaced, const MakeLine& make) {
    const double width = contentView_->bounds().width();
    // Emptying lines_ also sends the loop below back to item 0, and comment_y has to return with
    // it or the new lines would start below the old ones' place.
    if (replaced) {
        for (const auto& line : lines_) line->removeFromSuperview();
        lines_.clear();
        comment_y = comment_y0;
    }
    // count is the total, not the size of the new page: with 10 lines shown and a count of 15,
    // items 10 to 14 are made.
    for (std::size_t i = lines_.size(); i < count; ++i) {
        // The frame goes out with height 0, and the maker must have set the real height by the
        // time it returns, because the next line's place is worked out from it.
        auto line = make(i, {kLineInset, comment_y, width - 2 * kLineInset, 0});
        if (!line) continue;
        contentView_->addSubview(line);
        lines_.push_back(line);
        comment_y += line->frame().height();
    }
    auto box = commentsView_->frame();
    commentsView_->setFrame(
        {box.origin.x, box.origin.y, box.width(), comment_y - comment_y0 + kThreadPadding});
    contentView_->setContentSize({width, comment_y});
}

void CommentThread::endRefreshing(int page) {
    // Page 1 comes from pulling down, so the header spins for it; later pages belong to the
    // footer.
    if (page == 1) {
        contentView_->refreshHeader()->endRefreshing();
    } else {
        contentView_->refreshFooter()->endRefreshing();
    }
}

void CommentThread::endAllRefreshing() {
    contentView_->refreshHeader()->endRefreshing();
    contentView_->refreshFooter()->endRefreshing();
}

// For a writer Ann and the content "ok" this gives "Ann: ok", or "Ann @Bob:ok" when she answers
// Bob. The answered member's name has a colour of its own.
gfx::AttributedText CommentThread::lineText(const MemberModelPtr& writer, const MemberModelPtr& answered,
                                            const std::string& content) {
    gfx::AttributedText text;
    text.append(CommentItemLable::shownName(writer), {std::nullopt, gfx::Color{0.95, 0.56, 0.18, 1}});
    if (answered) {
        text.append(" ");
        text.append("@" + CommentItemLable::shownName(answered), {std::nullopt, gfx::Color{0.34, 0.66, 0.68, 1}});
        text.append(":");
    } else {
        text.append(": ");
    }
    text.append(content);
    text.setDefaults(DVUtils::getFontWithPX(20), gfx::Color::darkGray());
    return text;
}

std::shared_ptr<ui::Label> CommentThread::layOutLine(ui::View& line, const gfx::AttributedText& text,
                                                     const gfx::Rect& frame, std::any data,
                                                     base::Callback<void()> tapped) {
    // Measured with the font lineText sets, so a text styled with another font would not fit its
    // line.
    const double height = gfx::sizeWithFont(text.string(), DVUtils::getFontWithPX(20), {frame.width(), 1e6},
                                            gfx::LineBreakMode::WordWrap)
                              .height;
    auto label = ui::makeView<ui::Label>({0, 0, frame.width(), height});
    label->setNumberOfLines(0);
    label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    label->setAttributedText(text);
    line.addSubview(label);
    // The cover is added after the label and is just as large, so a tap anywhere on the text
    // reaches the button, which holds the data for the action.
    auto cover = ui::makeView<CusButton>({0, 0, frame.width(), height});
    cover->setData(std::move(data));
    cover->addAction(std::move(tapped), ui::ControlEvents::TouchUpInside);
    line.addSubview(cover);
    // This is the height CommentThread::show reads to place the line that follows.
    line.setFrame({frame.origin.x, frame.origin.y, frame.width(), height});
    return label;
}
