/*
 * Builds the field table of the member record and uploads the push client id. The table needs the
 * complete class of each nested record, such as the evaluation, goods and activity ones, while the
 * member's own header only names them through ModelForward.hpp; that is why their headers are
 * included here. A field added to the class has to be entered in the list as well, at the place it
 * should take in the stored order. The upload reads no stored session: the key comes from the
 * caller.
 */
#include "app/model/MemberModel.hpp"

#include "app/QivCore/QivApi.hpp"
#include "app/model/ActivityModel.hpp"
#include "app/model/EvaluationModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "app/model/SnsTracelogModel.hpp"

// Declaration order is the order of the stored session and of genPostPara.
KOVI_RECORD_FIELDS(MemberModel,
                   member_id, key, member_ava_dorlo, member_rec_dorlo, member_name, member_truename,
                   member_avatar, member_sex, member_birthday, member_passwd, member_paypwd,
                   member_email, member_email_bind, member_mobile, member_mobile_bind, member_qq,
                   member_ww, member_login_num, member_time, member_login_time,
                   member_old_login_time, member_login_ip, member_old_login_ip, member_points,
                   available_predeposit, freeze_predeposit, available_rc_balance, freeze_rc_balance,
                   inform_allow, is_buy, is_allowtalk, member_state, member_snsvisitnum,
                   member_areaid, member_cityid, member_provinceid, member_areainfo, member_privacy,
                   member_quicklink, member_exppoints, member_sinaopenid, member_sinainfo,
                   member_qqopenid, member_qqinfo, member_wx_openid, is_vip, member_is_vip,
                   member_profile, member_cityname, member_nick, member_sex_image, member_vip_image,
                   evaluations, member_career, is_friend, trace_comments_member_info,
                   trace_comments_childs, member_identity_card, member_is_show, member_carts,
                   member_favorites, member_videos, member_vouchers, member_order, art, video,
                   clothes, exhibition, member_personal_resume, friend_tomid, trace, checked,
                   HX_userName, HX_userPwd, share_url, is_attention, member_attention_count,
                   attention_me_count, member_groupid, member_live_url, member_rtmp_url, trace_info,
                   live_watch_number)

// Push id upload; the account and profile operations live in MemberModel+Account.cpp
// and MemberModel+Profile.cpp.
void MemberModel::update_cidWithKey(const std::string& key, const std::string& member_cid,
                                    QivStartBlock startBlock, QivTextBlock successBlock,
                                    QivFaileBlock faileBlock) {
    // Both values go out as given, without a check for empty ones, so the caller must have a
    // session key and a client id at hand before calling.
    base::Value paras = base::Value::object();
    paras["key"] = key;
    paras["member_cid"] = member_cid;
    // fixedText puts this sentence in place of the server's answer, so successBlock learns only
    // that the upload succeeded. The blocks are moved because nothing here uses them afterwards.
    QivOperation::POST(QivApi::act::member_index, QivApi::op::update_cid, paras, std::move(startBlock),
                       QivOperation::fixedText("推送标识已保存", std::move(successBlock)), std::move(faileBlock));
}
