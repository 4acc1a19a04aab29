/*
 * Shows one comment as a tappable line and passes the tap to a delegate; text and layout come from
 * CommentThread, the shown name from CommentItemLable.
 */
#include "app/feed/DynamicCommentItemView.hpp"

#include "app/model/MemberModel.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "app/widgets/CommentItemLable.hpp"
#include "app/widgets/CommentThread.hpp"
#include "platform/ui/Label.hpp"

std::string DynamicCommentItemView::shownName(const MemberModelPtr& member) { return CommentItemLable::shownName(member); }

gfx::AttributedText DynamicCommentItemView::lineText(const SnsCommentModel& comment) {
    return CommentThread::lineText(comment.trace_comments_member_info, comment.target_comment_member_info,
                                   comment.comment_content);
}

// A null comment gives an empty line. The tap callback binds a weak reference, so it does not keep
// this view alive.
void DynamicCommentItemView::initWithFrame(const gfx::Rect& frame, const SnsCommentModelPtr& comment) {
    ui::View::initWithFrame(frame);
    comment_ = comment;
    label_ = CommentThread::layOutLine(*this, comment ? lineText(*comment) : gfx::AttributedText(), frame, comment,
                                       base::bind(weakSelf<DynamicCommentItemView>(),
                                                  &DynamicCommentItemView::userCommentClicked));
}

void DynamicCommentItemView::userCommentClicked() {
    // Nothing happens once the delegate is gone.
    if (auto delegate = delegate_.lock()) delegate->userCommentClicked(comment_);
}
