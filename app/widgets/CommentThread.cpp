#include "app/widgets/CommentThread.hpp"

#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"

namespace {

// The grey reaches this far past the last line, and begins as far above the first.
constexpr double kThreadPadding = 4;
constexpr double kThreadInset = 10;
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
    comment_y0_ = comment_y_ = commentsView_->frame().origin.y + kThreadPadding;
    contentView_->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock(std::move(reload)));
    contentView_->setRefreshFooter(ui::RefreshFooter::footerWithRefreshingBlock(std::move(more)));
}

void CommentThread::show(std::size_t count, bool replaced, const MakeLine& make) {
    const double width = contentView_->bounds().width();
    if (replaced) {
        for (const auto& line : lines_) line->removeFromSuperview();
        lines_.clear();
        comment_y_ = comment_y0_;
    }
    for (std::size_t i = lines_.size(); i < count; ++i) {
        auto line = make(i, {kLineInset, comment_y_, width - 2 * kLineInset, 0});
        if (!line) continue;
        contentView_->addSubview(line);
        lines_.push_back(line);
        comment_y_ += line->frame().height();
    }
    auto box = commentsView_->frame();
    commentsView_->setFrame({box.origin.x, box.origin.y, box.width(), comment_y_ - comment_y0_ + kThreadPadding});
    contentView_->setContentSize({width, comment_y_});
}

void CommentThread::endRefreshing(int page) {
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
