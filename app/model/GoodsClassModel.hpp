#pragma once
// A node of the three-level goods class tree. The tree's root is a record too:
// its gc1 holds the first-level classes (painting, video, original, then the
// exhibitions class the app adds), each of those its gc2, each of those its gc3.

#include <string>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/model/ModelForward.hpp"

class GoodsClassModel : public BaseModel {
  public:
    // The class the app appends to the tree's first level: searching it searches exhibitions.
    static constexpr std::string_view kExhibitionClassName = "展览";

    int gc_id = 0;
    std::string gc_name;
    int type_id = 0;
    std::string type_name;
    int gc_parent_id = 0;
    float commis_rate = 0;
    int gc_sort = 0;
    int gc_virtual = 0;
    std::string gc_title;
    std::string gc_keywords;
    std::string gc_description;
    GoodsClassModelList gc1;
    GoodsClassModelList gc2;
    GoodsClassModelList gc3;
    // Icon of a second-level class in the seller's class choice; that screen sets it.
    std::string gc_publish_img;

    KOVI_RECORD_CLASS(GoodsClassModel)

    // The whole tree, a new one per call, with the exhibitions class last in gc1.
    static void getGoodsClass(QivStartBlock startBlock, QivRecordBlock<GoodsClassModel> successBlock,
                              QivFaileBlock faileBlock);
    static void get_goods_classWithgc_id(int gc_id, QivStartBlock startBlock,
                                         QivListBlock<GoodsClassModel> successBlock,
                                         QivFaileBlock faileBlock);
};
