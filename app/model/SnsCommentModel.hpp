#pragma once
// A comment on an art-circle post, or a reply to a comment, with the members
// involved; its one operation adds either.

#include <string>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/model/ModelForward.hpp"

class SnsCommentModel : public BaseModel {
  public:
    int comment_id = 0;
    int comment_memberid = 0;
    std::string comment_membername;
    std::string comment_memberavatar;
    int comment_originalid = 0;
    int comment_originaltype = 0;
    std::string comment_content;
    // Seconds since 1970 as decimal text.
    std::string comment_addtime;
    std::string comment_ip;
    int comment_state = 0;
    // The comment this one answers, 0 for a comment on the post; spelled as the
    // server spells it.
    int taget_comment_id = 0;
    MemberModelPtr trace_comments_member_info;
    MemberModelPtr target_comment_member_info;
    SnsCommentModelList trace_comments_childs;
    int comment_is_read = 0;
    SnsTracelogModelPtr trace_info;
    SnsCommentModelPtr comments_info;
    // Read from "new_comments_member_info": who wrote the new comment or reply.
    MemberModelPtr fromModel;
    MemberModelPtr comments_member_info;

    KOVI_RECORD_CLASS(SnsCommentModel)

    // Comments on the post `comment_originalid`, or answers the comment
    // `taget_comment_id` (0 for the post itself). Takes no key: it signs with the
    // stored member's key, and sends none when nobody is signed in. Success gets
    // the datas text.
    static void trace_comment_addWithmember_id(int member_id, int comment_originalid, int taget_comment_id,
                                               const std::string& comment_content, QivStartBlock startBlock,
                                               QivTextBlock successBlock, QivFaileBlock faileBlock);
};
