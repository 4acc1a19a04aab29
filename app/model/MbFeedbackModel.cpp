/*
 * Sends a member's feedback text under the session key as one POST and ignores the body of a
 * successful answer: fixedText hands the caller kSentText instead. The field list ties the
 * record's members to their names in the data.
 */
#include "app/model/MbFeedbackModel.hpp"

#include "app/QivCore/QivApi.hpp"

KOVI_RECORD_FIELDS(MbFeedbackModel, content, type, ftime, member_id, member_name)

void MbFeedbackModel::member_feedbackWithKey(const std::string& key, const std::string& content,
                                             QivStartBlock startBlock, QivTextBlock successBlock,
                                             QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    paras["content"] = content;
    QivOperation::POST(QivApi::act::member_index, QivApi::op::member_feedback, paras, std::move(startBlock),
                       QivOperation::fixedText(std::string(kSentText), std::move(successBlock)),
                       std::move(faileBlock));
}
