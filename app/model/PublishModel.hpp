#pragma once
// The seller's counters: goods on sale by kind, orders to ship, open refunds.

#include <string>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/model/ModelForward.hpp"

class PublishModel : public BaseModel {
  public:
    int online_clothes = 0;
    int online_videos = 0;
    int online_paints = 0;
    int delivery = 0;
    int refund = 0;

    KOVI_RECORD_CLASS(PublishModel)

    static void member_onsell_countWithkey(const std::string& key, QivStartBlock startBlock,
                                           QivRecordBlock<PublishModel> successBlock,
                                           QivFaileBlock faileBlock);
};
