#pragma once
// A member of the marketplace: the signed-in member (with the session key and
// the chat account) or any other member as member pages, lists, comments, goods
// and live rooms describe them. A reply fills only some fields; the rest keep
// their defaults.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/foundation/Money.hpp"
#include "app/model/ModelForward.hpp"

namespace gfx {
class Image;
}

class MemberModel : public BaseModel {
public:
    // A text argument the caller may leave out; absent ones are not sent.
    using OptionalText = std::optional<std::string>;

    int member_id = 0;
    std::string key;
    int member_ava_dorlo = 0;
    int member_rec_dorlo = 0;
    std::string member_name;
    std::string member_truename;
    std::string member_avatar;
    // 0 a man, 1 a woman; unset while the member has not chosen, and then no badge is shown.
    std::optional<int> member_sex;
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
    Money available_predeposit;
    Money freeze_predeposit;
    Money available_rc_balance;
    Money freeze_rc_balance;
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

    // ---- account ----
    // Every account operation is a POST; `client` is "ios". Failures carry -1
    // with the server's text, or -999 "网络超时，请检查网络" when the request did
    // not complete.

    // Login with name and password (act login, op index). On success the member
    // is stored as the session member and logged into the chat with its chat
    // account; success gets it once the chat login succeeded. A reply without a
    // usable member fails (-1) and leaves the session as it was; a refused chat
    // login fails with -995 "通信登陆失败" and signs the member out again.
    static void loginWithusername(const std::string& username, const std::string& password,
                                  const std::string& client, QivStartBlock startBlock,
                                  QivRecordBlock<MemberModel> successBlock, QivFaileBlock faileBlock);
    // Login with a WeChat, QQ or Sina Weibo account; as loginWithusername. Absent
    // account fields are left out of the request. `access_token` is the one the
    // share service returned with the account: the server signs a platform
    // account in (or links it) only with a token issued for its user id.
    static void third_party_loginWithusername(const std::string& username, const std::string& password,
                                              const std::string& client, const OptionalText& member_qqopenid,
                                              const OptionalText& member_qqinfo,
                                              const OptionalText& member_wx_openid,
                                              const OptionalText& member_sinaopenid,
                                              const OptionalText& member_sinainfo, const OptionalText& access_token,
                                              QivStartBlock startBlock, QivRecordBlock<MemberModel> successBlock,
                                              QivFaileBlock faileBlock);
    // Registration. Type 2 hands on the server's text and stores nothing; any
    // other type stores the member of the reply as the session member, logs it
    // into the chat as a login does, and hands it on. Platform ids are linked to the new member only
    // with the share service's `access_token` for them (absent: left out).
    using RegisterResult = std::variant<std::string, MemberModelPtr>;
    using RegisterBlock = base::Callback<void(const RegisterResult& result)>;
    static void registerWithusername(const std::string& username, const std::string& captcha,
                                     const std::string& password, const std::string& password_confirm,
                                     const std::string& client, const OptionalText& member_qqopenid,
                                     const OptionalText& member_qqinfo, const OptionalText& member_wx_openid,
                                     const OptionalText& member_sinaopenid, const OptionalText& member_sinainfo,
                                     const OptionalText& access_token, int type, QivStartBlock startBlock,
                                     RegisterBlock successBlock, QivFaileBlock faileBlock);
    // SMS code for registration: "已获得验证码".
    static void registidentifycodeWithusername(const std::string& username, QivStartBlock startBlock,
                                               QivTextBlock successBlock, QivFaileBlock faileBlock);
    // SMS code for a forgotten password or the pay password: the server's text.
    static void forgetidentifycodeWithusername(const std::string& username, QivStartBlock startBlock,
                                               QivTextBlock successBlock, QivFaileBlock faileBlock);
    // "已获得验证码".
    static void identifycodeWithusername(const std::string& username, QivStartBlock startBlock,
                                         QivTextBlock successBlock, QivFaileBlock faileBlock);
    // "验证码正确".
    static void checkIdentifyCodeWithusername(const std::string& username, const std::string& identify_code,
                                              QivStartBlock startBlock, QivTextBlock successBlock,
                                              QivFaileBlock faileBlock);
    // Resets a forgotten password with an SMS code: "密码修改成功".
    static void forget_pwdWithusername(const std::string& username, const std::string& captcha,
                                       const std::string& password, const std::string& confirm_password,
                                       QivStartBlock startBlock, QivTextBlock successBlock,
                                       QivFaileBlock faileBlock);
    // Asks for a reset mail: the server's text.
    static void findPwdByMailWithmember_name(const std::string& member_name, QivStartBlock startBlock,
                                             QivTextBlock successBlock, QivFaileBlock faileBlock);
    // Changes the password, `userpwd` being the old one: "密码修改成功".
    static void modify_pwdWithkey(const std::string& key, const std::string& userpwd, const std::string& password,
                                  const std::string& confirm_password, QivStartBlock startBlock,
                                  QivTextBlock successBlock, QivFaileBlock faileBlock);
    // "设置支付密码成功".
    static void set_paypwdWithkey(const std::string& key, const std::string& username, const std::string& captcha,
                                  const std::string& paypwd, const std::string& confirm_paypwd,
                                  QivStartBlock startBlock, QivTextBlock successBlock, QivFaileBlock faileBlock);
    // "true".
    static void check_paypwdWithkey(const std::string& key, QivStartBlock startBlock, QivTextBlock successBlock,
                                    QivFaileBlock faileBlock);
    // Signs out: the server has no such operation, so nothing is sent. The member
    // leaves the defaults and the credential store, then success gets "成功退出"
    // on the main loop; failure is never called. The chat stays logged in: the
    // callers log it off.
    static void logoutWithusername(const std::string& username, const std::string& key, const std::string& client,
                                   QivStartBlock startBlock, QivTextBlock successBlock, QivFaileBlock faileBlock);
    // Posted right before every chat login, so the pending request list (a screen
    // above this layer) can drop a previous account's requests.
    static constexpr std::string_view kChatLoginWillStartNotification = "ChatLoginWillStart";
    // The chat login that follows a login: posts kChatLoginWillStartNotification, then
    // logs into the chat unless that account's session is already open, turns
    // automatic login on and loads the chat's data. Failure: -995 "通信登陆失败".
    static void HX_loginWithUsername(const std::string& username, const std::string& password,
                                     const MemberModelPtr& memberModer, QivRecordBlock<MemberModel> success,
                                     QivFaileBlock failBlock);
    // Signs the signed-in member into the chat again with their stored chat
    // account, for when the chat service no longer knows their session (it was
    // restarted, or the session expired). Failure: -995 "通信登陆失败".
    static void HX_loginAgain(QivRecordBlock<MemberModel> success, QivFaileBlock failBlock);

    // ---- profile, wallet, gifts, lookups ----

    // Reads the signed-in member; the reply replaces the session member, keeping
    // the stored number, key and chat account where the reply leaves them out.
    static void member_infoWithkey(const std::string& key, QivStartBlock startBlock,
                                   QivRecordBlock<MemberModel> successBlock, QivFaileBlock faileBlock);
    // Uploads the whole profile with the avatar ("img" / "img.jpg", JPEG 0.5); the
    // reply replaces the session member as in member_infoWithkey. Failures carry
    // the reply's state as the code. An empty sex (never chosen) is not sent,
    // nor is a field given as none: the server keeps what it has for it.
    static void member_info_addWithkey(const std::string& key, const std::shared_ptr<gfx::Image>& image,
                                       const std::optional<std::string>& member_nick,
                                       const std::string& member_sex,
                                       const std::optional<std::string>& member_career,
                                       std::optional<int> member_cityid,
                                       const std::optional<std::string>& member_cityname,
                                       const std::optional<std::string>& member_profile,
                                       const std::optional<std::string>& member_personal_resume,
                                       QivStartBlock startBlock,
                                       QivProgressBlock uploadProgressBlock,
                                       QivRecordBlock<MemberModel> successBlock, QivFaileBlock faileBlock);
    // Asks to withdraw money: "成功".
    static void pd_cash_addWithKey(const std::string& key, Money pdc_amount, const std::string& pdc_zhifubao,
                                   const std::string& pdc_weixin, int pdc_type, const std::string& pdc_bank_name,
                                   const std::string& pdc_bank_no, const std::string& pdc_bank_user,
                                   QivStartBlock startBlock, QivTextBlock successBlock, QivFaileBlock faileBlock);
    // The member's bought videos.
    static void member_buy_videosWithkey(const std::string& key, QivStartBlock startBlock,
                                         QivListBlock<GoodsModel> successBlock, QivFaileBlock faileBlock);
    // A member by number (GET).
    static void getBuyerWithBuyer_id(int buyer_id, QivStartBlock startBlock, QivRecordBlock<MemberModel> successBlock,
                                     QivFaileBlock faileBlock);
    // The members with this chat account, for their nick and avatar (GET).
    static void getHX_avatarWithHX_userName(const std::string& HX_userName, QivStartBlock startBlock,
                                            QivListBlock<MemberModel> successBlock, QivFaileBlock faileBlock);
    // Tells the server this device's push client id (act member_index, op
    // update_cid); both parameters required. Success gets a fixed text.
    static void update_cidWithKey(const std::string& key, const std::string& member_cid,
                                  QivStartBlock startBlock, QivTextBlock successBlock,
                                  QivFaileBlock faileBlock);
    // Withdraws received dorlo / exchanges dorlo. Success gets the session member
    // with its three balances (received and spendable dorlo, account balance)
    // taken from the reply and stored; nothing else of it changes.
    static void dorlo_tixianWithKey(const std::string& key, int member_rec_dorlo, QivStartBlock startBlock,
                                    QivRecordBlock<MemberModel> successBlock, QivFaileBlock faileBlock);
    static void dorlo_exchangeWithKey(const std::string& key, int member_exchange_dorlo, QivStartBlock startBlock,
                                      QivRecordBlock<MemberModel> successBlock, QivFaileBlock faileBlock);
    // Gives a gift of `dorlo_amount` dorlo to member `member_id` in a live room.
    // Success gets the room answer; the session member's three balances are
    // taken from its giving member and stored.
    static void givingGiftWithKey(const std::string& key, int member_id, int dorlo_amount, QivStartBlock startBlock,
                                  QivRecordBlock<LiveShowModel> successBlock, QivFaileBlock faileBlock);
};
