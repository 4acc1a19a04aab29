/*
 * Turns each call into one request and gives the answer to the caller's success block as a list, a
 * record, text or raw datas. Operations that take a key go to act::member_index, by POST or as an
 * upload; those about a member's public page go to act::friends_home_page, by GET except for the
 * two follow lists, which use POST. No call depends on an earlier one and nothing is stored here;
 * the one piece of outside state read is the stored login, in friends_home.
 */
#include "app/model/SnsFriendModel.hpp"

#include "app/QivCore/QivApi.hpp"
#include "app/model/ActivityModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "app/model/SnsTracelogModel.hpp"

namespace act = QivApi::act;
namespace op = QivApi::op;
using Q = QivOperation;

// Each name listed is both the member and the key it has on the wire, so renaming a member also
// changes what is looked up in a reply. Relation rows and the counters of member_new_messages
// share this one table; a reader of a record has to know which operation produced it.
KOVI_RECORD_FIELDS(SnsFriendModel, friend_id, friend_frommid, friend_frommname, friend_frommavatar,
                   friend_tomid, friend_tomname, friend_tomavatar, friend_addtime, friend_followstate,
                   member_avatar, member_nick, member_sex, member_cityname, member_career, is_friend, checked,
                   new_comments_num, new_attentions_num, new_responds_num)

namespace {

// Parameters for the operations that need nothing but the session: the server learns from the key
// whose lists are meant. The result is a fresh object on every call, so a caller may add to it
// freely.
base::Value keyOnly(const std::string& key) { return {{"key", key}}; }
// The counterpart for public pages, where the member is named by id and no key goes along.
base::Value memberOnly(int member_id) { return {{"member_id", paramInt(member_id)}}; }

}  // namespace

// Follows ---------------------------------------------------------------------

void SnsFriendModel::member_attention_listWithkey(const std::string& key, QivStartBlock startBlock,
                                                  QivListBlock<SnsFriendModel> successBlock,
                                                  QivFaileBlock faileBlock) {
    // The same op name is also used by the MemberId variant below; the act is what tells the two
    // requests apart. Pairing this act with memberOnly, or the other act with keyOnly, would send
    // the wrong identifying field.
    Q::POST(act::member_index, op::member_attention_list, keyOnly(key), std::move(startBlock),
            Q::listOf<SnsFriendModel>(std::move(successBlock)), std::move(faileBlock));
}

void SnsFriendModel::member_attention_listWithMemberId(int member_id, QivStartBlock startBlock,
                                                       QivListBlock<SnsFriendModel> successBlock,
                                                       QivFaileBlock faileBlock) {
    // Sends the member's id in place of a key, so the request says whose follows are wanted but
    // not who is asking. It stays a POST although the other public page operations use GET.
    Q::POST(act::friends_home_page, op::member_attention_list, memberOnly(member_id), std::move(startBlock),
            Q::listOf<SnsFriendModel>(std::move(successBlock)), std::move(faileBlock));
}

void SnsFriendModel::attention_me_listWithMemberId(int member_id, QivStartBlock startBlock,
                                                   QivListBlock<SnsFriendModel> successBlock,
                                                   QivFaileBlock faileBlock) {
    // The reverse direction of the list above: the rows are the relations in which this member is
    // the one followed. The row type is the same, so the caller must remember which list it asked
    // for.
    Q::POST(act::friends_home_page, op::attention_me_list, memberOnly(member_id), std::move(startBlock),
            Q::listOf<SnsFriendModel>(std::move(successBlock)), std::move(faileBlock));
}

void SnsFriendModel::attention_me_listWithkey(const std::string& key, QivStartBlock startBlock,
                                              QivListBlock<SnsFriendModel> successBlock,
                                              QivFaileBlock faileBlock) {
    // Followers of the key's owner. As with the follows, the op is shared with the MemberId
    // variant and the act differs.
    Q::POST(act::member_index, op::attention_me_list, keyOnly(key), std::move(startBlock),
            Q::listOf<SnsFriendModel>(std::move(successBlock)), std::move(faileBlock));
}

void SnsFriendModel::member_friends_listWithkey(const std::string& key, QivStartBlock startBlock,
                                                DatasBlock successBlock, QivFaileBlock faileBlock) {
    // Nothing reads this answer yet, so it goes on as it came rather than being
    // forced into records of a guessed shape.
    Q::POST(
        act::member_index, op::member_friends_list, keyOnly(key), std::move(startBlock),
        [successBlock = std::move(successBlock)](const ResultsModel& results) {
            // The block receives a reference meant for the duration of the call; a receiver that
            // needs the datas later should copy them. The lambda owns the block because the answer
            // arrives after this method's parameters may be gone.
            successBlock(results.GetDatas());
        },
        std::move(faileBlock));
}

void SnsFriendModel::member_friend_addWithkey(const std::string& key, int friend_tomid,
                                              QivStartBlock startBlock, QivTextBlock successBlock,
                                              QivFaileBlock faileBlock) {
    // The follower is not sent as an id: the key stands for that side, and friend_tomid names the
    // member to be followed.
    Q::POST(act::member_index, op::member_friend_add,
            {{"key", key}, {"friend_tomid", paramInt(friend_tomid)}}, std::move(startBlock),
            Q::datasText(std::move(successBlock)), std::move(faileBlock));
}

void SnsFriendModel::member_friend_delWithkey(const std::string& key, int friend_tomid,
                                              QivStartBlock startBlock, QivTextBlock successBlock,
                                              QivFaileBlock faileBlock) {
    // Takes the same member id as the follow request, not the friend_id of a list row. For a row
    // with friend_id 90 and friend_tomid 12, unfollowing member 12 means passing 12.
    Q::POST(act::member_index, op::member_friend_del,
            {{"key", key}, {"friend_tomid", paramInt(friend_tomid)}}, std::move(startBlock),
            Q::datasText(std::move(successBlock)), std::move(faileBlock));
}

// New messages ----------------------------------------------------------------

void SnsFriendModel::member_new_messagesWithkey(const std::string& key, QivStartBlock startBlock,
                                                QivRecordBlock<SnsFriendModel> successBlock,
                                                QivFaileBlock faileBlock) {
    // Read with recordOf, not listOf, because the counters come as a single object. The three
    // lists behind the counters are fetched by the separate operations that follow.
    Q::POST(act::member_index, op::member_new_messages, keyOnly(key), std::move(startBlock),
            Q::recordOf<SnsFriendModel>(std::move(successBlock)), std::move(faileBlock));
}

void SnsFriendModel::member_new_attentionsWithkey(const std::string& key, QivStartBlock startBlock,
                                                  QivListBlock<SnsFriendModel> successBlock,
                                                  QivFaileBlock faileBlock) {
    // The rows are relations, and their friend_id is the value that
    // member_new_attention_ignoreWithkey expects.
    Q::POST(act::member_index, op::member_new_attentions, keyOnly(key), std::move(startBlock),
            Q::listOf<SnsFriendModel>(std::move(successBlock)), std::move(faileBlock));
}

void SnsFriendModel::member_new_commentsWithkey(const std::string& key, QivStartBlock startBlock,
                                                QivListBlock<SnsCommentModel> successBlock,
                                                QivFaileBlock faileBlock) {
    // Rows are read as comments rather than relations, so the writer is found in their fromModel,
    // which SnsCommentModel fills from a wire key of its own.
    Q::POST(act::member_index, op::member_new_comments, keyOnly(key), std::move(startBlock),
            Q::listOf<SnsCommentModel>(std::move(successBlock)), std::move(faileBlock));
}

void SnsFriendModel::member_new_respondsWithkey(const std::string& key, QivStartBlock startBlock,
                                                QivListBlock<SnsCommentModel> successBlock,
                                                QivFaileBlock faileBlock) {
    // Same record type and parameters as the new comments; the op alone selects the replies, so
    // the two result lists can share the code that shows them.
    Q::POST(act::member_index, op::member_new_responds, keyOnly(key), std::move(startBlock),
            Q::listOf<SnsCommentModel>(std::move(successBlock)), std::move(faileBlock));
}

void SnsFriendModel::member_new_attention_ignoreWithkey(const std::string& key, int friend_id,
                                                        QivStartBlock startBlock, QivTextBlock successBlock,
                                                        QivFaileBlock faileBlock) {
    // Here friend_id names the relation and not a member, unlike the follow and unfollow requests.
    // Passing a member id would compile just as well and point at a different row.
    Q::POST(act::member_index, op::member_new_attention_ignore,
            {{"key", key}, {"friend_id", paramInt(friend_id)}}, std::move(startBlock),
            Q::datasText(std::move(successBlock)), std::move(faileBlock));
}

// Search and verification -------------------------------------------------------

void SnsFriendModel::member_listWithkey(const std::string& key, const std::string& key_words,
                                        QivStartBlock startBlock, QivListBlock<MemberModel> successBlock,
                                        QivFaileBlock faileBlock) {
    // Answers with full member records, not follow relations. The words are passed on as typed; an
    // empty string is still sent as a field.
    Q::POST(act::member_index, op::member_list, {{"key", key}, {"key_words", key_words}},
            std::move(startBlock), Q::listOf<MemberModel>(std::move(successBlock)), std::move(faileBlock));
}

void SnsFriendModel::search_friendsWithkey(const std::string& key, const std::string& key_words,
                                           QivStartBlock startBlock, QivListBlock<MemberModel> successBlock,
                                           QivFaileBlock faileBlock) {
    // Sends the same two fields as member_list and reads the same record type; the difference lies
    // wholly in the op the server is asked for.
    Q::POST(act::member_index, op::search_friends, {{"key", key}, {"key_words", key_words}},
            std::move(startBlock), Q::listOf<MemberModel>(std::move(successBlock)), std::move(faileBlock));
}

void SnsFriendModel::member_vip_certificateWithkey(
    const std::string& key, const std::string& member_mobile, const std::string& member_identity_card,
    const std::vector<std::shared_ptr<gfx::Image>>& imagesArray, QivStartBlock startBlock,
    QivProgressBlock uploadProgressBlock, QivTextBlock successBlock, QivFaileBlock faileBlock) {
    // The text fields travel beside the pictures in the same upload, so the number, the card and
    // the photos arrive together or not at all as one request.
    base::Value paras = {
        {"key", key}, {"member_mobile", member_mobile}, {"member_identity_card", member_identity_card}};
    // The file set is held by a shared pointer and handed over with std::move below, so it
    // outlives this method while the upload runs. It has to be filled before that hand-over, since
    // the local pointer is empty afterwards.
    auto files = std::make_shared<QivNetWorkerUpFiles>();
    files->appendJPEGImages(imagesArray);
    // The one upload that refuses with -1 rather than the reply's state.
    Q::UpLoad(act::member_index, op::member_vip_certificate, paras, std::move(files), std::move(startBlock),
              std::move(uploadProgressBlock), Q::datasText(std::move(successBlock)), std::move(faileBlock),
              QivFailureCode::MinusOne);
}

// A member's public page ------------------------------------------------------------

void SnsFriendModel::friends_homeWithmember_id(int member_id, int mine_id, QivStartBlock startBlock,
                                               QivRecordBlock<MemberModel> successBlock,
                                               QivFaileBlock faileBlock) {
    // Two ids with different roles: member_id is the page's owner and mine_id the viewer. Both are
    // plain ints, so swapping them compiles and asks for the viewer's own page instead.
    base::Value paras = {{"member_id", paramInt(member_id)}, {"mine_id", paramInt(mine_id)}};
    // The server knows the viewer by the session, not by mine_id, when it
    // tells whether the viewer follows the member.
    if (DataStore::isLogin()) paras["key"] = DataStore::curMemberKey();
    // The parameters are built in a variable rather than inline because the key is optional:
    // without a login the page is still requested, just without that field.
    Q::GET(act::friends_home_page, op::friends_home, paras, std::move(startBlock),
           Q::recordOf<MemberModel>(std::move(successBlock)), std::move(faileBlock));
}

void SnsFriendModel::friends_tracesWithmember_id(int member_id, int curpage, QivStartBlock startBlock,
                                                 QivListBlock<SnsTracelogModel> successBlock,
                                                 QivFaileBlock faileBlock) {
    // No viewer is identified here, neither by key nor by mine_id; the request depends only on the
    // page's owner and the page number.
    Q::GET(act::friends_home_page, op::friends_traces,
           {{"member_id", paramInt(member_id)}, {"curpage", paramInt(curpage)}}, std::move(startBlock),
           Q::listOf<SnsTracelogModel>(std::move(successBlock)), std::move(faileBlock));
}

// The page comes first in this signature, while friends_traces puts the member first. With three
// ints in a row the compiler cannot catch a mix-up: (1, 50, 7) asks for page 1 of the comments by
// member 7 on post 50.
void SnsFriendModel::friends_trace_commentsWithcurpage(int curpage, int comment_originalid, int member_id,
                                                       QivStartBlock startBlock,
                                                       QivListBlock<SnsCommentModel> successBlock,
                                                       QivFaileBlock faileBlock) {
    Q::GET(act::friends_home_page, op::friends_trace_comments,
           {{"comment_originalid", paramInt(comment_originalid)},
            {"member_id", paramInt(member_id)},
            {"curpage", paramInt(curpage)}},
           std::move(startBlock), Q::listOf<SnsCommentModel>(std::move(successBlock)), std::move(faileBlock));
}

void SnsFriendModel::friends_videosWithmember_id(int member_id, QivStartBlock startBlock, int curpage,
                                                 QivListBlock<GoodsModel> successBlock,
                                                 QivFaileBlock faileBlock) {
    // Answers with GoodsModel, as the paintings and clothes do, but has no type field, so the
    // caller cannot choose a sort order for videos.
    Q::GET(act::friends_home_page, op::friends_videos,
           {{"member_id", paramInt(member_id)}, {"curpage", paramInt(curpage)}}, std::move(startBlock),
           Q::listOf<GoodsModel>(std::move(successBlock)), std::move(faileBlock));
}

void SnsFriendModel::friends_paintingsWithmember_id(int member_id, int type, int curpage,
                                                    QivStartBlock startBlock,
                                                    QivListBlock<GoodsModel> successBlock,
                                                    QivFaileBlock faileBlock) {
    // The type precedes the page and both are ints: (7, 2, 1) means member 7, sort order 2, first
    // page. Reversed, they would request page 2 in order 1. When the sort order changes, a caller
    // should start again from page 1, as pages of different orders do not continue each other.
    Q::GET(act::friends_home_page, op::friends_paintings,
           {{"member_id", paramInt(member_id)}, {"type", paramInt(type)}, {"curpage", paramInt(curpage)}},
           std::move(startBlock), Q::listOf<GoodsModel>(std::move(successBlock)), std::move(faileBlock));
}

void SnsFriendModel::friends_clothesWithmember_id(int member_id, int type, int curpage,
                                                  QivStartBlock startBlock,
                                                  QivListBlock<GoodsModel> successBlock,
                                                  QivFaileBlock faileBlock) {
    // Mirrors the paintings request field for field, so a change to the sorting or paging
    // parameters of one probably concerns the other too.
    Q::GET(act::friends_home_page, op::friends_clothes,
           {{"member_id", paramInt(member_id)}, {"type", paramInt(type)}, {"curpage", paramInt(curpage)}},
           std::move(startBlock), Q::listOf<GoodsModel>(std::move(successBlock)), std::move(faileBlock));
}

void SnsFriendModel::friends_exhibitionsWithmember_id(int member_id, int type, QivStartBlock startBlock,
                                                      QivListBlock<ActivityModel> successBlock,
                                                      QivFaileBlock faileBlock) {
    // No curpage is sent, so there is no next page to ask for: a caller that loads more on
    // scrolling must not do so here. Current and past exhibitions take two calls, with type 1 and
    // type 2.
    Q::GET(act::friends_home_page, op::friends_exhibitions,
           {{"member_id", paramInt(member_id)}, {"type", paramInt(type)}}, std::move(startBlock),
           Q::listOf<ActivityModel>(std::move(successBlock)), std::move(faileBlock));
}

// Art circle ----------------------------------------------------------------------

void SnsFriendModel::member_tracesWithkey(const std::string& key, int curpage, int member_id,
                                          QivStartBlock startBlock,
                                          QivListBlock<SnsTracelogModel> successBlock,
                                          QivFaileBlock faileBlock) {
    // Sends the member's id along with the key, whereas friends_traces names the member by id
    // alone. Note that curpage comes before member_id in the arguments, the opposite of
    // friends_traces.
    Q::POST(act::member_index, op::member_traces,
            {{"key", key}, {"curpage", paramInt(curpage)}, {"member_id", paramInt(member_id)}},
            std::move(startBlock), Q::listOf<SnsTracelogModel>(std::move(successBlock)),
            std::move(faileBlock));
}

void SnsFriendModel::member_friends_traceWithkey(const std::string& key, int curpage, int member_id,
                                                 QivStartBlock startBlock,
                                                 QivListBlock<SnsTracelogModel> successBlock,
                                                 QivFaileBlock faileBlock) {
    // Takes the same fields as member_traces and returns the same record type, so a screen can
    // switch between own posts and the feed by changing the call alone. The page numbers of the
    // two lists are independent.
    Q::POST(act::member_index, op::member_friends_trace,
            {{"key", key}, {"curpage", paramInt(curpage)}, {"member_id", paramInt(member_id)}},
            std::move(startBlock), Q::listOf<SnsTracelogModel>(std::move(successBlock)),
            std::move(faileBlock));
}

// Progress comes after success in this signature but before it in member_vip_certificateWithkey;
// the UpLoad call below takes progress first in both cases.
void SnsFriendModel::member_traces_addWithkey(const std::string& key, const std::optional<std::string>& member_id,
                                              const std::string& trace_content,
                                              const std::vector<std::shared_ptr<gfx::Image>>& imgArr,
                                              QivStartBlock startBlock, QivTextBlock successBlock,
                                              QivProgressBlock uploadProgressBlock,
                                              QivFaileBlock faileBlock) {
    base::Value paras = {{"key", key}};
    // The optional is tested before it is read, since dereferencing an absent one is undefined.
    // Unlike elsewhere in this class, member_id is text holding several ids: "12,15" reminds
    // members 12 and 15. A present but empty string passes the test and is sent as an empty field,
    // so a caller with nobody to remind should pass no value.
    if (member_id) paras["member_id"] = *member_id;
    paras["trace_content"] = trace_content;
    auto files = std::make_shared<QivNetWorkerUpFiles>();
    // Image names count from 0, so three pictures go out as img0, img1 and img2, in the order of
    // the vector.
    files->appendJPEGImages(imgArr);
    // With State the failure block receives the state found in the reply, so a screen can tell
    // refusals apart; the certificate upload reports -1 for them instead. Code that handles both
    // uploads must not compare the two codes alike.
    Q::UpLoad(act::member_index, op::member_traces_add, paras, std::move(files), std::move(startBlock),
              std::move(uploadProgressBlock), Q::datasText(std::move(successBlock)), std::move(faileBlock),
              QivFailureCode::State);
}

void SnsFriendModel::member_traces_delWithkey(const std::string& key, int trace_id, QivStartBlock startBlock,
                                              QivTextBlock successBlock, QivFaileBlock faileBlock) {
    // The post is named by trace_id and the acting member by the key alone. Success brings text,
    // not an updated list, so a screen showing the posts has to drop the row or reload by itself.
    Q::POST(act::member_index, op::member_traces_del, {{"key", key}, {"trace_id", paramInt(trace_id)}},
            std::move(startBlock), Q::datasText(std::move(successBlock)), std::move(faileBlock));
}

void SnsFriendModel::member_trace_forwardWithkey(const std::string& key, int trace_id,
                                                 QivStartBlock startBlock, QivTextBlock successBlock,
                                                 QivFaileBlock faileBlock) {
    // Sends no text of its own with the forwarded post, just its id. The datas text is not read as
    // a record here, so the feed must be fetched again to show the result.
    Q::POST(act::member_index, op::member_trace_forward, {{"key", key}, {"trace_id", paramInt(trace_id)}},
            std::move(startBlock), Q::datasText(std::move(successBlock)), std::move(faileBlock));
}
