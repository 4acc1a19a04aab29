/*
 * Fetches the home page as one record and lists the pictures that record needs. With a readAhead
 * callback the reply is turned into a record for it, apart from the one recordOf makes for
 * successBlock. pictureAddresses then works on a filled record without changing it.
 */
#include "app/model/HomeModel.hpp"

#include "app/QivCore/QivApi.hpp"

KOVI_RECORD_FIELDS(HomeModel, activityList, notice_list, artist_list, goods_list_pop, goods_list_paintings,
                   goods_list_videos, goods_list_clothes, goods_list_notpop)

void HomeModel::gethome_page(QivStartBlock startBlock, QivRecordBlock<HomeModel> successBlock,
                             QivFaileBlock faileBlock, std::function<void(const HomeModel& home)> readAhead) {
    QivOperation::ReadAhead readRecord;
    // An empty callback must not be wrapped: calling it later would throw std::bad_function_call.
    if (readAhead) {
        // The record made here is a temporary, so readAhead must copy what it wants to keep.
        readRecord = [readAhead = std::move(readAhead)](const ResultsModel& results) {
            readAhead(*makeRecord<HomeModel>(results.GetDatas()));
        };
    }
    QivOperation::GET(QivApi::act::home_page, QivApi::op::home_page, base::Value::object(), std::move(startBlock),
                      QivOperation::recordOf<HomeModel>(std::move(successBlock)), std::move(faileBlock),
                      QivFailureCode::MinusOne, std::move(readRecord));
}

std::vector<std::string> HomeModel::pictureAddresses() const {
    std::vector<std::string> addresses;
    for (const auto& activity : activityList) {
        // Null entries are skipped, but empty or repeated addresses are kept, so positions don't
        // map back to list entries.
        if (activity) addresses.push_back(activity->activity_banner);
    }
    const auto goods = [&](const GoodsModelList& list) {
        for (const auto& one : list) {
            if (one) addresses.push_back(one->goods_image_url);
        }
    };
    goods(goods_list_pop);
    for (const auto& artist : artist_list) {
        if (artist) addresses.push_back(artist->member_avatar);
    }
    for (const auto* list : {&goods_list_paintings, &goods_list_videos, &goods_list_clothes, &goods_list_notpop}) {
        goods(*list);
    }
    return addresses;
}
