#pragma once
// The seven callbacks a feed cell is bound with and hands on to the post body
// it shows: comment, delete, reply, more comments, share, forward and live.

#include "app/widgets/QivCommentCellBottomViewController.hpp"

class FeedCellBlocks {
public:
    using Body = QivCommentCellBottomViewController;

    Body::PostCommentBlock cCommentBtnCLickBlock;
    Body::PostBlock cDelCommentBlock;
    Body::CommentBlock cReplayCommentBlock;
    Body::PostBlock cMoreCommentBlock;
    Body::PostBlock cShareBlock;
    Body::PostBlock cForwardBlock;
    Body::PostBlock cLiveshowBlock;

protected:
    void keepBlocks(Body::PostCommentBlock commentBlock, Body::PostBlock delBlock, Body::CommentBlock replayBlock,
                    Body::PostBlock moreBlock, Body::PostBlock shareBlock, Body::PostBlock forwardBlock,
                    Body::PostBlock liveBlock) {
        cCommentBtnCLickBlock = std::move(commentBlock);
        cDelCommentBlock = std::move(delBlock);
        cReplayCommentBlock = std::move(replayBlock);
        cMoreCommentBlock = std::move(moreBlock);
        cShareBlock = std::move(shareBlock);
        cForwardBlock = std::move(forwardBlock);
        cLiveshowBlock = std::move(liveBlock);
    }
    // The body shows `post` and answers through the kept callbacks.
    void bindBody(Body& body, const SnsTracelogModelPtr& post) const {
        body.bindSnsTraceModel(post, cCommentBtnCLickBlock, cDelCommentBlock, cReplayCommentBlock, cMoreCommentBlock,
                               cShareBlock, cForwardBlock, cLiveshowBlock);
    }
};
