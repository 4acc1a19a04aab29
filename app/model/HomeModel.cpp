#include "app/model/HomeModel.hpp"

#include "app/QivCore/QivApi.hpp"

KOVI_RECORD_FIELDS(HomeModel, activityList, notice_list, artist_list, goods_list_pop, goods_list_paintings,
                   goods_list_videos, goods_list_clothes, goods_list_notpop)

void HomeModel::gethome_page(QivStartBlock startBlock, QivRecordBlock<HomeModel> successBlock,
                             QivFaileBlock faileBlock) {
    QivOperation::GET(QivApi::act::home_page, QivApi::op::home_page, base::Value::object(), std::move(startBlock),
                      QivOperation::recordOf<HomeModel>(std::move(successBlock)), std::move(faileBlock));
}
