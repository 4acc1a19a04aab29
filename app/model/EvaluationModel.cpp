/*
 * Reads evaluations and their replies, fetches both kinds of list page by page and posts new
 * entries. The lists go by GET without a session key. The two posts carry the key and share one
 * server operation, member_responds_add, so the parameters alone tell a new evaluation from a
 * reply: the value of target_geval_id and whether is_praise is there.
 */
#include "app/model/EvaluationModel.hpp"

#include "app/QivCore/QivApi.hpp"
#include "app/model/MemberModel.hpp"

// `responds` holds records of this same class, so a reply is read through the same list of fields
// as the evaluation above it.
KOVI_RECORD_FIELDS(EvaluationModel, geval_content, geval_addtime, geval_id, geval_frommemberid,
                   geval_frommembername, member_avatar, member_sex_image, member_vip_image, member_nick,
                   member_career, is_praise, evaler_info, responds, target_evaler_info, target_geval_id)

void EvaluationModel::goods_evaluationWithgoods_id(int goods_id, int type, int is_all, int curpage,
                                                   QivStartBlock startBlock,
                                                   QivListBlock<EvaluationModel> successBlock,
                                                   QivFaileBlock faileBlock) {
    // All four numbers travel as decimal text: goods_id 7 and curpage 2 go out as "7" and "2".
    base::Value paras = {{"goods_id", paramInt(goods_id)},
                         {"type", paramInt(type)},
                         {"is_all", paramInt(is_all)},
                         {"curpage", paramInt(curpage)}};
    QivOperation::GET(QivApi::act::goods, QivApi::op::goods_evaluation, paras, std::move(startBlock),
                      QivOperation::listOf<EvaluationModel>(std::move(successBlock)), std::move(faileBlock));
}

void EvaluationModel::member_responds_addWithkey(const std::string& key, int target_geval_id,
                                                 const std::string& geval_content, int is_praise,
                                                 int goods_id, QivStartBlock startBlock,
                                                 QivTextBlock successBlock, QivFaileBlock faileBlock) {
    // is_praise is put in even when it is 0, because 0 is what marks a complaint; leaving zeros
    // out would give the request the form of a reply.
    base::Value paras = {{"key", key},
                         {"target_geval_id", paramInt(target_geval_id)},
                         {"geval_content", geval_content},
                         {"is_praise", paramInt(is_praise)},
                         {"goods_id", paramInt(goods_id)}};
    QivOperation::POST(QivApi::act::member_index, QivApi::op::member_responds_add, paras,
                       std::move(startBlock), QivOperation::datasText(std::move(successBlock)),
                       std::move(faileBlock));
}

void EvaluationModel::to_responds_addWithkey(const std::string& key, int target_geval_id,
                                             const std::string& geval_content, int goods_id,
                                             QivStartBlock startBlock, QivTextBlock successBlock,
                                             QivFaileBlock faileBlock) {
    // Keep is_praise out of this list: adding it with 0 would send a reply with the mark of a
    // complaint.
    base::Value paras = {{"key", key},
                         {"target_geval_id", paramInt(target_geval_id)},
                         {"geval_content", geval_content},
                         {"goods_id", paramInt(goods_id)}};
    QivOperation::POST(QivApi::act::member_index, QivApi::op::member_responds_add, paras,
                       std::move(startBlock), QivOperation::datasText(std::move(successBlock)),
                       std::move(faileBlock));
}

void EvaluationModel::goods_evaluation_respondsWithtarget_geval_id(int target_geval_id, int curpage,
                                                                   QivStartBlock startBlock,
                                                                   QivListBlock<EvaluationModel> successBlock,
                                                                   QivFaileBlock faileBlock) {
    // The id wanted here is the evaluation's own geval_id, a number; the target_geval_id field of
    // a record is text.
    base::Value paras = {{"target_geval_id", paramInt(target_geval_id)}, {"curpage", paramInt(curpage)}};
    QivOperation::GET(QivApi::act::goods, QivApi::op::goods_evaluation_responds, paras, std::move(startBlock),
                      QivOperation::listOf<EvaluationModel>(std::move(successBlock)), std::move(faileBlock));
}
