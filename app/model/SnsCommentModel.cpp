/*
 * Maps the comment record to its wire names and posts a new comment or reply to the server.
 * Replies in which this class appears are read through the field table; the one request goes the
 * other way, building its parameters by hand and handing the answer's datas text to the success
 * block.
 */
#include "app/model/SnsCommentModel.hpp"

#include "app/QivCore/QivApi.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsTracelogModel.hpp"

// Spelled out instead of KOVI_RECORD_FIELDS: the writer of a new comment or
// reply arrives under a key of its own.
const record::FieldTable& SnsCommentModel::classFieldTable() {
    // A function-local static is built once, on the first call, and lives until the program ends,
    // so the returned reference stays good.
    static const record::FieldTable table =
        record::FieldTable::of(
            KOVI_RECORD_FOR_EACH(KOVI_RECORD_FIELD, SnsCommentModel, comment_id, comment_memberid,
                                 comment_membername, comment_memberavatar, comment_originalid,
                                 comment_originaltype, comment_content, comment_addtime, comment_ip,
                                 comment_state, taget_comment_id, trace_comments_member_info,
                                 target_comment_member_info, trace_comments_childs, comment_is_read,
                                 trace_info, comments_info, fromModel, comments_member_info))
            .withKey("fromModel", "new_comments_member_info");
    return table;
}

void SnsCommentModel::trace_comment_addWithmember_id(int member_id, int comment_originalid,
                                                     int taget_comment_id, const std::string& comment_content,
                                                     QivStartBlock startBlock, QivTextBlock successBlock,
                                                     QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    if (DataStore::isLogin()) paras["key"] = DataStore::curMemberKey();
    // Both ids go out on every call: 40 with target 0 comments on post 40, while 40 with target 7
    // answers comment 7 under that post.
    paras["comment_originalid"] = paramInt(comment_originalid);
    // The wire name is spelled correctly, unlike the argument.
    paras["target_comment_id"] = paramInt(taget_comment_id);
    paras["comment_content"] = comment_content;
    paras["member_id"] = paramInt(member_id);
    QivOperation::POST(QivApi::act::member_index, QivApi::op::trace_comment_add, paras, std::move(startBlock),
                       QivOperation::datasText(std::move(successBlock)), std::move(faileBlock));
}
