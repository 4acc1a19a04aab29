#include "app/model/AreaModel.hpp"

#include <algorithm>
#include <array>

#include "app/QivCore/QivApi.hpp"
#include "app/model/CapCitiesGroup.hpp"

KOVI_RECORD_FIELDS(AreaModel, area_id, area_name, parent_area_id, area_sort, area_deep, area_region)

namespace {

constexpr std::array<std::string_view, 10> kHotCityNames = {
    "北京市", "重庆市", "成都市", "广州市", "杭州市", "南京市", "上海市", "深圳市", "天津市", "武汉市",
};

bool isHotCity(const AreaModelPtr& city) {
    return city &&
           std::find(kHotCityNames.begin(), kHotCityNames.end(), city->area_name) != kHotCityNames.end();
}

// The hot cities in the server's order (a city listed twice shows twice), as a
// group in front of the server's groups.
CapCitiesGroupList withHotCitiesFirst(CapCitiesGroupList groups) {
    auto hot = makeRecord<CapCitiesGroup>();
    hot->cap = AreaModel::kHotCitiesCap;
    for (const auto& group : groups) {
        for (const auto& city : group->cities) {
            if (isHotCity(city)) hot->cities.push_back(city);
        }
    }
    groups.insert(groups.begin(), std::move(hot));
    return groups;
}

}  // namespace

void AreaModel::getAllCities(QivStartBlock startBlock, QivListBlock<CapCitiesGroup> successBlock,
                             QivFaileBlock faileBlock) {
    QivOperation::GET(QivApi::act::area, QivApi::op::allcity, base::Value(), std::move(startBlock),
                      QivOperation::listOf<CapCitiesGroup>(
                          [successBlock = std::move(successBlock)](const CapCitiesGroupList& groups) {
                              successBlock(withHotCitiesFirst(groups));
                          }),
                      std::move(faileBlock), QivFailureCode::State);
}

void AreaModel::getChildAreasWithAreaID(int areaID, QivStartBlock startBlock,
                                        QivListBlock<AreaModel> successBlock, QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["cityid"] = paramInt(areaID);
    QivOperation::GET(QivApi::act::area, QivApi::op::area_list, paras, std::move(startBlock),
                      QivOperation::listOf<AreaModel>(std::move(successBlock)), std::move(faileBlock),
                      QivFailureCode::State);
}
