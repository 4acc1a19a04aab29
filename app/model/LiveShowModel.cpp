/*
 * Sends the requests of a live show: starting it, entering its room, listing the hall, confirming
 * that it runs, stopping it and updating it. Each method packs its arguments into a parameter
 * object and moves the callbacks into a QivOperation request, where an adapter such as recordOf or
 * listOf turns the reply into what successBlock takes. Starting is an upload because it carries
 * pictures; the others are plain posts. The record from the start has a trace_id field, and the
 * calls on a single show take a trace_id.
 */
#include "app/model/LiveShowModel.hpp"

#include "app/QivCore/QivApi.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"

KOVI_RECORD_FIELDS(LiveShowModel, group_id, trace_id, streamJson, member_rtmp_url, member_live_url,
                   member_info_give, member_info_get)

void LiveShowModel::startshowWithkey(const std::string& key, const std::string& member_id,
                                     const std::string& trace_content,
                                     const std::vector<std::shared_ptr<gfx::Image>>& imgArr,
                                     const std::string& group_id, QivStartBlock startBlock,
                                     QivRecordBlock<LiveShowModel> successBlock,
                                     QivProgressBlock uploadProgressBlock, QivFaileBlock faileBlock) {
    // member_id is already text here, unlike in enterRoomWithkey, where an int goes through
    // paramInt.
    base::Value paras = {
        {"key", key}, {"member_id", member_id}, {"trace_content", trace_content}, {"group_id", group_id}};
    // An empty imgArr still goes out as an upload, with the same parameters.
    auto files = std::make_shared<QivNetWorkerUpFiles>();
    files->appendJPEGImages(imgArr);
    // UpLoad takes the progress block before the success block, the reverse of this method's own
    // parameters. QivFailureCode::State is passed here, while the posts below leave the failure
    // code at its default.
    QivOperation::UpLoad(QivApi::act::liveshow, QivApi::op::startshow, paras, std::move(files),
                         std::move(startBlock), std::move(uploadProgressBlock),
                         QivOperation::recordOf<LiveShowModel>(std::move(successBlock)),
                         std::move(faileBlock), QivFailureCode::State);
}

void LiveShowModel::enterRoomWithkey(const std::string& key, int member_id, int trace_id,
                                     QivStartBlock startBlock, QivRecordBlock<MemberModel> successBlock,
                                     QivFaileBlock faileBlock) {
    // The reply is read as a MemberModel, not as a LiveShowModel.
    base::Value paras = {{"key", key}, {"member_id", paramInt(member_id)}, {"trace_id", paramInt(trace_id)}};
    QivOperation::POST(QivApi::act::liveshow, QivApi::op::EnterRoom, paras, std::move(startBlock),
                       QivOperation::recordOf<MemberModel>(std::move(successBlock)), std::move(faileBlock));
}

void LiveShowModel::liveHallListWithkey(const std::string& key, int curpage, QivStartBlock startBlock,
                                        QivListBlock<MemberModel> successBlock, QivFaileBlock faileBlock) {
    // curpage is passed on without a range check, so the caller keeps count of the pages.
    base::Value paras = {{"key", key}, {"curpage", paramInt(curpage)}};
    QivOperation::POST(QivApi::act::liveshow, QivApi::op::LiveHall, paras, std::move(startBlock),
                       QivOperation::listOf<MemberModel>(std::move(successBlock)), std::move(faileBlock));
}

void LiveShowModel::tenSecondsConfirmWithkey(const std::string& key, int trace_id,
                                             const base::Value& stream_id, QivStartBlock startBlock,
                                             QivTextBlock successBlock, QivFaileBlock faileBlock) {
    // stream_id is a base::Value and goes into the request with whatever type the caller gives it,
    // text or number.
    base::Value paras = {{"key", key}, {"trace_id", paramInt(trace_id)}, {"stream_id", stream_id}};
    // successBlock gets this fixed text, so a caller can't learn anything from the reply's own
    // data here.
    QivOperation::POST(QivApi::act::liveshow, QivApi::op::LiveStick, paras, std::move(startBlock),
                       QivOperation::fixedText("成功", std::move(successBlock)), std::move(faileBlock));
}

void LiveShowModel::stopShowWithkey(const std::string& key, int trace_id, const base::Value& stream_id,
                                    QivStartBlock startBlock, QivTextBlock successBlock,
                                    QivFaileBlock faileBlock) {
    // The same three parameters as the confirmation; the op tells the two requests apart.
    base::Value paras = {{"key", key}, {"trace_id", paramInt(trace_id)}, {"stream_id", stream_id}};
    QivOperation::POST(QivApi::act::liveshow, QivApi::op::StopShow, paras, std::move(startBlock),
                       QivOperation::datasText(std::move(successBlock)), std::move(faileBlock));
}

void LiveShowModel::update_liveWithtrace_id(int trace_id, QivStartBlock startBlock, QivTextBlock successBlock,
                                            QivFaileBlock faileBlock) {
    // Begins as an empty object because the key is added conditionally.
    base::Value paras = base::Value::object();
    paras["trace_id"] = paramInt(trace_id);
    // A visitor's request leaves the key out altogether rather than sending an empty one. Login
    // state and key are read at the moment of the call, so a later login doesn't affect a request
    // already made.
    if (DataStore::isLogin()) paras["key"] = DataStore::curMemberKey();
    QivOperation::POST(QivApi::act::friends_home_page, QivApi::op::update_live, paras, std::move(startBlock),
                       QivOperation::datasText(std::move(successBlock)), std::move(faileBlock));
}
