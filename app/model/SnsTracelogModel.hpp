#pragma once
// An art-circle post (the server calls it a trace): its author, text and
// images, the goods it shares, the comments shown under it and, for a post that
// announces a live show, the show's fields. The lists of follows, member pages
// and the live hall deliver it; it has no operations of its own.

#include <string>
#include <vector>

#include "app/QivCore/BaseModel.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/base/Value.hpp"

class SnsTracelogModel : public BaseModel {
  public:
    int trace_id = 0;
    int trace_originalid = 0;
    int trace_originalmemberid = 0;
    int trace_originalstate = 0;
    int trace_memberid = 0;
    std::string trace_membername;
    std::string trace_memberavatar;
    std::string trace_title;
    std::string trace_content;
    // Seconds since 1970 as decimal text.
    std::string trace_addtime;
    int trace_state = 0;
    int trace_privacy = 0;
    int trace_commentcount = 0;
    int trace_copycount = 0;
    int trace_orgcommentcount = 0;
    int trace_orgcopycount = 0;
    // 6 own post, 7 shared goods link, 8 collected work, 9 forward.
    int trace_from = 0;
    std::string trace_originalmembername;
    MemberModelPtr trace_member_info;
    std::string time;
    // Image addresses as texts, full size and the smaller versions.
    std::vector<base::Value> trace_images;
    std::vector<base::Value> trace_images_360;
    SnsCommentModelList trace_comments;
    GoodsModelPtr goods_info;
    std::string share_url;
    // 1 live now, 2 ended, anything else an ordinary post.
    int is_live = 0;
    std::string live_pic;
    int is_jietu = 0;
    std::string live_url;
    std::string live_start_time;
    std::string live_end_time;
    std::string trace_image;
    int live_watch_number = 0;

    // The feed's measured row height, cached here by the screens. Kept out of
    // the field table: the server never sends it and it is no parameter.
    float TabelCellHeight = 0;

    KOVI_RECORD_CLASS(SnsTracelogModel)
};
