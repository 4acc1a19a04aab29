/*
 * Supplies the field list that the record macro builds the post's table from.
 */
#include "app/model/SnsTracelogModel.hpp"

#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsCommentModel.hpp"

// The macro takes member names of the class as they are spelled there, so a renamed member must
// change here too, and a new one stays outside the table until it is listed.
KOVI_RECORD_FIELDS(SnsTracelogModel, trace_id, trace_originalid, trace_originalmemberid, trace_originalstate,
                   trace_memberid, trace_membername, trace_memberavatar, trace_title, trace_content,
                   trace_addtime, trace_state, trace_privacy, trace_commentcount, trace_copycount,
                   trace_orgcommentcount, trace_orgcopycount, trace_from, trace_originalmembername,
                   trace_member_info, time, trace_images, trace_images_360, trace_comments, goods_info,
                   share_url, is_live, live_pic, is_jietu, live_url, live_start_time, live_end_time,
                   trace_image, live_watch_number)
