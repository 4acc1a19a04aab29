#pragma once
// A member of the marketplace: the signed-in member (with the session key and
// the chat account) or any other member as member pages, lists, comments, goods
// and live rooms describe them. A reply fills only some fields; the rest keep
// their defaults.

#include <memory>
#include <string>
#include <vector>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/model/ModelForward.hpp"

class MemberModel : public BaseModel {
public:
    int member_id = 0;
    std::string key;
    int member_ava_dorlo = 0;
    int member_rec_dorlo = 0;
    std::string member_name;
    std::string member_truename;
    std::string member_avatar;
    int member_sex = 0;
    std::string member_birthday;
    std::string member_passwd;
    std::string member_paypwd;
    std::string member_email;
    int member_email_bind = 0;
    std::string member_mobile;
    int member_mobile_bind = 0;
    std::string member_qq;
    std::string member_ww;
    int member_login_num = 0;
    std::string member_time;
    std::string member_login_time;
    std::string member_old_login_time;
    std::string member_login_ip;
    std::string member_old_login_ip;
    int member_points = 0;
    double available_predeposit = 0;
    double freeze_predeposit = 0;
    double available_rc_balance = 0;
    double freeze_rc_balance = 0;
    int inform_allow = 0;
    int is_buy = 0;
    int is_allowtalk = 0;
    int member_state = 0;
    int member_snsvisitnum = 0;
    int member_areaid = 0;
    int member_cityid = 0;
    int member_provinceid = 0;
    std::string member_areainfo;
    std::string member_privacy;
    std::string member_quicklink;
    int member_exppoints = 0;
    std::string member_sinaopenid;
    std::string member_sinainfo;
    std::string member_qqopenid;
    std::string member_qqinfo;
    std::string member_wx_openid;
    bool is_vip = false;
    int member_is_vip = 0;
    std::string member_profile;
    std::string member_cityname;
    std::string member_nick;
    std::string member_sex_image;
    std::string member_vip_image;
    EvaluationModelPtr evaluations;
    std::string member_career;
    int is_friend = 0;
    MemberModelPtr trace_comments_member_info;
    SnsCommentModelList trace_comments_childs;
    std::string member_identity_card;
    int member_is_show = 0;
    int member_carts = 0;
    int member_favorites = 0;
    int member_videos = 0;
    int member_vouchers = 0;
    int member_order = 0;
    GoodsModelPtr art;
    GoodsModelPtr video;
    GoodsModelPtr clothes;
    ActivityModelPtr exhibition;
    std::string member_personal_resume;
    int friend_tomid = 0;
    SnsTracelogModelList trace;
    bool checked = false;
    std::string HX_userName;
    std::string HX_userPwd;
    std::string share_url;
    int is_attention = 0;
    int member_attention_count = 0;
    int attention_me_count = 0;
    std::string member_groupid;
    std::string member_live_url;
    std::string member_rtmp_url;
    SnsTracelogModelPtr trace_info;
    int live_watch_number = 0;

    KOVI_RECORD_CLASS(MemberModel)

    // Tells the server this device's push client id (act member_index, op
    // update_cid); both parameters required. Success gets a fixed text.
    static void update_cidWithKey(const std::string& key, const std::string& member_cid,
                                  QivStartBlock startBlock, QivTextBlock successBlock,
                                  QivFaileBlock faileBlock);
};
