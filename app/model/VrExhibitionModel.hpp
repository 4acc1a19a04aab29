#pragma once
// A VR exhibition: a web page the server names, shown behind a banner.

#include <string>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/model/ModelForward.hpp"

class VrExhibitionModel : public BaseModel {
  public:
    // The list types the server speaks.
    static constexpr int kCurrentType = 2;
    static constexpr int kPastType = 1;

    int vrexhibition_id = 0;
    // The web page's title.
    std::string vrexhibition_title;
    std::string vrexhibition_banner;
    std::string vrexhibition_style;
    // The exhibition's web page, loaded as given.
    std::string vrexhibition_url;
    std::string vrexhibition_start_date;
    std::string vrexhibition_end_date;
    int vrexhibition_sort = 0;
    int vrexhibition_state = 0;

    KOVI_RECORD_CLASS(VrExhibitionModel)

    // The VR exhibitions of a type (kCurrentType, kPastType) in the server's
    // order; a refusal carries the reply's state as its code.
    static void vrexhibition_listWithtype(int type, QivStartBlock startBlock,
                                          QivListBlock<VrExhibitionModel> successBlock, QivFaileBlock faileBlock);
};
