/*
 * Fetches the seller's counters in one request that carries only the member key, and gives the
 * caller a single record rather than a list; the start and failure callbacks are passed on
 * unchanged.
 */
#include "app/model/PublishModel.hpp"

#include "app/QivCore/QivApi.hpp"

KOVI_RECORD_FIELDS(PublishModel, online_clothes, online_videos, online_paints, delivery, refund)

void PublishModel::member_onsell_countWithkey(const std::string& key, QivStartBlock startBlock,
                                              QivRecordBlock<PublishModel> successBlock,
                                              QivFaileBlock faileBlock) {
    QivOperation::POST(QivApi::act::member_onsell, QivApi::op::member_onsell_count, {{"key", key}},
                       std::move(startBlock), QivOperation::recordOf<PublishModel>(std::move(successBlock)),
                       std::move(faileBlock));
}
