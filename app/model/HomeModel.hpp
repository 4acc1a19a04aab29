#pragma once
// The home page in one record: banners, bulletins, featured artists and the
// five goods lists the page's sections show. The same for every member and for
// visitors, so its request carries no session.

#include <functional>
#include <string>
#include <vector>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/model/ActivityModel.hpp"
#include "app/model/ArticleModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/ModelForward.hpp"

class HomeModel : public BaseModel {
  public:
    // The one list the server names in camel case.
    ActivityModelList activityList;
    ArticleModelList notice_list;
    MemberModelList artist_list;
    GoodsModelList goods_list_pop;
    GoodsModelList goods_list_paintings;
    GoodsModelList goods_list_videos;
    GoodsModelList goods_list_clothes;
    GoodsModelList goods_list_notpop;

    KOVI_RECORD_CLASS(HomeModel)

    // `readAhead`, when given, has the record on the network thread as soon as
    // the reply is read, before the main loop does (QivOperation::ReadAhead).
    static void gethome_page(QivStartBlock startBlock, QivRecordBlock<HomeModel> successBlock,
                             QivFaileBlock faileBlock, std::function<void(const HomeModel& home)> readAhead = {});

    // The pictures the page's sections show, top to bottom: the banners, the
    // popular strip, the artists' portraits, then the four goods strips.
    std::vector<std::string> pictureAddresses() const;
};
