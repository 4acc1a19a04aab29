#pragma once
// A follow relation between two members, and the class of the social side of
// the member pages: follow lists, following, the new-message counters and
// their lists, member search, the verification certificate, a member's home
// page and works series, and the art circle's posts.
//
// Every `key` is the signed-in member's session key; `curpage` counts from 1 and
// a page past the end is an empty list.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/base/Value.hpp"

namespace gfx {
class Image;
}

class SnsFriendModel : public BaseModel {
  public:
    int friend_id = 0;
    int friend_frommid = 0;
    std::string friend_frommname;
    std::string friend_frommavatar;
    int friend_tomid = 0;
    std::string friend_tomname;
    std::string friend_tomavatar;
    int friend_addtime = 0;
    int friend_followstate = 0;
    // The other member of the relation, as the list rows show it.
    std::string member_avatar;
    std::string member_nick;
    // 0 a man, 1 a woman; unset while the member has not chosen, and then no badge is shown.
    std::optional<int> member_sex;
    std::string member_cityname;
    std::string member_career;
    int is_friend = 0;
    // Selection mark of the remind-members picker; set on the device.
    bool checked = false;
    // The counters of member_new_messages.
    int new_comments_num = 0;
    int new_attentions_num = 0;
    int new_responds_num = 0;

    KOVI_RECORD_CLASS(SnsFriendModel)

    // The reply's datas as they came, for the one operation whose answer has no
    // settled shape.
    using DatasBlock = base::Callback<void(const base::Value& datas)>;

    // Follows -----------------------------------------------------------------

    // The members whom the signed-in member follows.
    static void member_attention_listWithkey(const std::string& key, QivStartBlock startBlock,
                                             QivListBlock<SnsFriendModel> successBlock,
                                             QivFaileBlock faileBlock);
    // The members whom any member follows, and that member's followers.
    static void member_attention_listWithMemberId(int member_id, QivStartBlock startBlock,
                                                  QivListBlock<SnsFriendModel> successBlock,
                                                  QivFaileBlock faileBlock);
    static void attention_me_listWithMemberId(int member_id, QivStartBlock startBlock,
                                              QivListBlock<SnsFriendModel> successBlock,
                                              QivFaileBlock faileBlock);
    // The signed-in member's followers.
    static void attention_me_listWithkey(const std::string& key, QivStartBlock startBlock,
                                         QivListBlock<SnsFriendModel> successBlock, QivFaileBlock faileBlock);
    // Success gets the reply's datas unread.
    static void member_friends_listWithkey(const std::string& key, QivStartBlock startBlock,
                                           DatasBlock successBlock, QivFaileBlock faileBlock);
    // Follow and unfollow the member `friend_tomid`; success gets the datas text.
    static void member_friend_addWithkey(const std::string& key, int friend_tomid, QivStartBlock startBlock,
                                         QivTextBlock successBlock, QivFaileBlock faileBlock);
    static void member_friend_delWithkey(const std::string& key, int friend_tomid, QivStartBlock startBlock,
                                         QivTextBlock successBlock, QivFaileBlock faileBlock);

    // New messages ------------------------------------------------------------

    // One record carrying only the three counters.
    static void member_new_messagesWithkey(const std::string& key, QivStartBlock startBlock,
                                           QivRecordBlock<SnsFriendModel> successBlock,
                                           QivFaileBlock faileBlock);
    static void member_new_attentionsWithkey(const std::string& key, QivStartBlock startBlock,
                                             QivListBlock<SnsFriendModel> successBlock,
                                             QivFaileBlock faileBlock);
    static void member_new_commentsWithkey(const std::string& key, QivStartBlock startBlock,
                                           QivListBlock<SnsCommentModel> successBlock,
                                           QivFaileBlock faileBlock);
    static void member_new_respondsWithkey(const std::string& key, QivStartBlock startBlock,
                                           QivListBlock<SnsCommentModel> successBlock,
                                           QivFaileBlock faileBlock);
    // Ignores a new follower by the relation's friend_id; success gets the datas text.
    static void member_new_attention_ignoreWithkey(const std::string& key, int friend_id,
                                                   QivStartBlock startBlock, QivTextBlock successBlock,
                                                   QivFaileBlock faileBlock);

    // Search and verification ---------------------------------------------------

    static void member_listWithkey(const std::string& key, const std::string& key_words,
                                   QivStartBlock startBlock, QivListBlock<MemberModel> successBlock,
                                   QivFaileBlock faileBlock);
    static void search_friendsWithkey(const std::string& key, const std::string& key_words,
                                      QivStartBlock startBlock, QivListBlock<MemberModel> successBlock,
                                      QivFaileBlock faileBlock);
    // Uploads the certificate photos ("img0".."imgN") with the mobile number and
    // identity-card number; success gets the datas text, a refusal code -1.
    static void member_vip_certificateWithkey(const std::string& key, const std::string& member_mobile,
                                              const std::string& member_identity_card,
                                              const std::vector<std::shared_ptr<gfx::Image>>& imagesArray,
                                              QivStartBlock startBlock, QivProgressBlock uploadProgressBlock,
                                              QivTextBlock successBlock, QivFaileBlock faileBlock);

    // A member's public page (GET) ---------------------------------------------

    // `mine_id` is the signed-in member's id.
    static void friends_homeWithmember_id(int member_id, int mine_id, QivStartBlock startBlock,
                                          QivRecordBlock<MemberModel> successBlock, QivFaileBlock faileBlock);
    static void friends_tracesWithmember_id(int member_id, int curpage, QivStartBlock startBlock,
                                            QivListBlock<SnsTracelogModel> successBlock,
                                            QivFaileBlock faileBlock);
    // The comments of the post `comment_originalid` written by `member_id`.
    static void friends_trace_commentsWithcurpage(int curpage, int comment_originalid, int member_id,
                                                  QivStartBlock startBlock,
                                                  QivListBlock<SnsCommentModel> successBlock,
                                                  QivFaileBlock faileBlock);
    // The start callback stands between the member and the page here.
    static void friends_videosWithmember_id(int member_id, QivStartBlock startBlock, int curpage,
                                            QivListBlock<GoodsModel> successBlock, QivFaileBlock faileBlock);
    // `type` is the sort order chosen on the list screen.
    static void friends_paintingsWithmember_id(int member_id, int type, int curpage, QivStartBlock startBlock,
                                               QivListBlock<GoodsModel> successBlock,
                                               QivFaileBlock faileBlock);
    static void friends_clothesWithmember_id(int member_id, int type, int curpage, QivStartBlock startBlock,
                                             QivListBlock<GoodsModel> successBlock, QivFaileBlock faileBlock);
    // `type` 1 the current exhibitions, 2 the past ones.
    static void friends_exhibitionsWithmember_id(int member_id, int type, QivStartBlock startBlock,
                                                 QivListBlock<ActivityModel> successBlock,
                                                 QivFaileBlock faileBlock);

    // Art circle --------------------------------------------------------------

    // The signed-in member's own posts.
    static void member_tracesWithkey(const std::string& key, int curpage, int member_id,
                                     QivStartBlock startBlock, QivListBlock<SnsTracelogModel> successBlock,
                                     QivFaileBlock faileBlock);
    // The feed of the signed-in member (`member_id`) and the members followed.
    static void member_friends_traceWithkey(const std::string& key, int curpage, int member_id,
                                            QivStartBlock startBlock,
                                            QivListBlock<SnsTracelogModel> successBlock,
                                            QivFaileBlock faileBlock);
    // Publishes a post: `member_id` holds the ids of the members to remind joined
    // by "," (no field at all when absent), `imgArr` the images ("img0".."imgN").
    // Success gets the datas text; a refusal reports the reply's state as the code.
    static void member_traces_addWithkey(const std::string& key, const std::optional<std::string>& member_id,
                                         const std::string& trace_content,
                                         const std::vector<std::shared_ptr<gfx::Image>>& imgArr,
                                         QivStartBlock startBlock, QivTextBlock successBlock,
                                         QivProgressBlock uploadProgressBlock, QivFaileBlock faileBlock);
    static void member_traces_delWithkey(const std::string& key, int trace_id, QivStartBlock startBlock,
                                         QivTextBlock successBlock, QivFaileBlock faileBlock);
    static void member_trace_forwardWithkey(const std::string& key, int trace_id, QivStartBlock startBlock,
                                            QivTextBlock successBlock, QivFaileBlock faileBlock);
};
