/*
 * Fetches the exhibitions of one type with a single GET and hands them to the success block as
 * records.
 */
#include "app/model/VrExhibitionModel.hpp"

#include "app/QivCore/QivApi.hpp"

KOVI_RECORD_FIELDS(VrExhibitionModel, vrexhibition_id, vrexhibition_title, vrexhibition_banner, vrexhibition_style,
                   vrexhibition_url, vrexhibition_start_date, vrexhibition_end_date, vrexhibition_sort,
                   vrexhibition_state)

void VrExhibitionModel::vrexhibition_listWithtype(int type, QivStartBlock startBlock,
                                                  QivListBlock<VrExhibitionModel> successBlock,
                                                  QivFaileBlock faileBlock) {
    // The type is sent as given, without a check against the class's two constants: kCurrentType
    // goes out as type 2. No member key is part of the request.
    QivOperation::GET(QivApi::act::vrexhibition, QivApi::op::vrexhibition_list, {{"type", paramInt(type)}},
                      std::move(startBlock), QivOperation::listOf<VrExhibitionModel>(std::move(successBlock)),
                      std::move(faileBlock), QivFailureCode::State);
}
