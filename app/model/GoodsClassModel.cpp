/*
 * Fetches goods classes, either as the whole tree or as a plain list for one gc_id. Only the tree
 * passes through an extra step on its way to the caller, which appends the app's own exhibitions
 * class.
 */
#include "app/model/GoodsClassModel.hpp"

#include "app/QivCore/QivApi.hpp"

KOVI_RECORD_FIELDS(GoodsClassModel, gc_id, gc_name, type_id, type_name, gc_parent_id, commis_rate, gc_sort,
                   gc_virtual, gc_title, gc_keywords, gc_description, gc1, gc2, gc3, gc_publish_img)

void GoodsClassModel::getGoodsClass(QivStartBlock startBlock, QivRecordBlock<GoodsClassModel> successBlock,
                                    QivFaileBlock faileBlock) {
    auto withExhibitions = [successBlock = std::move(successBlock)](const GoodsClassModelPtr& root) {
        // Only the name is set, so gc_id stays 0 and the class is recognised by
        // kExhibitionClassName, not by an id.
        auto exhibitions = makeRecord<GoodsClassModel>();
        exhibitions->gc_name = kExhibitionClassName;
        root->gc1.push_back(std::move(exhibitions));
        // Called after the append, so the caller never sees a tree without the exhibitions class.
        successBlock(root);
    };
    QivOperation::GET(
        QivApi::act::goods_class, QivApi::op::goods_class, base::Value::object(), std::move(startBlock),
        QivOperation::recordOf<GoodsClassModel>(std::move(withExhibitions)), std::move(faileBlock));
}

// The reply goes to the caller as it is read: no exhibitions class is added here.
void GoodsClassModel::get_goods_classWithgc_id(int gc_id, QivStartBlock startBlock,
                                               QivListBlock<GoodsClassModel> successBlock,
                                               QivFaileBlock faileBlock) {
    QivOperation::GET(QivApi::act::goods_class, QivApi::op::get_goods_class, {{"gc_id", paramInt(gc_id)}},
                      std::move(startBlock), QivOperation::listOf<GoodsClassModel>(std::move(successBlock)),
                      std::move(faileBlock));
}
