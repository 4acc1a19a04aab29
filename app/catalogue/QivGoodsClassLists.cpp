// The lists by class differ in the request that lists their goods.

#include "app/catalogue/QivOriginalListViewController.hpp"
#include "app/catalogue/QivPaintingsListViewController.hpp"
#include "app/catalogue/QivVideoListViewController.hpp"
#include "app/model/GoodsExhibitionModel.hpp"

void QivPaintingsListViewController::requestPage(int gcId, int sort, int page, QivListBlock<GoodsModel> success,
                                                 QivFaileBlock failure) {
    // Both blocks are moved into the call, so nothing after it may use them.
    GoodsExhibitionModel::paintings_listWithgc_id(gcId, sort, page, {}, std::move(success), std::move(failure));
}

// Class, sort and page go on unchanged, as the shared list screen hands them over.
void QivOriginalListViewController::requestPage(int gcId, int sort, int page, QivListBlock<GoodsModel> success,
                                                QivFaileBlock failure) {
    // GoodsModel makes this request itself, while paintings and videos ask GoodsExhibitionModel;
    // the shared screen sees no difference, since all three answer through the same GoodsModel
    // list block.
    GoodsModel::art_clothes_listWithgc_id(gcId, sort, page, {}, std::move(success), std::move(failure));
}

void QivVideoListViewController::requestPage(int gcId, int sort, int page, QivListBlock<GoodsModel> success,
                                             QivFaileBlock failure) {
    GoodsExhibitionModel::videos_listWithgc_id(gcId, sort, page, {}, std::move(success), std::move(failure));
}
