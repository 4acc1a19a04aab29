#pragma once
// The marketplace's web page that edits goods the seller has on the lists.

#include <memory>
#include <string>

#include "app/model/GoodsModel.hpp"
#include "app/seller/QivSellerWebPage.hpp"

class QivEditGoodsViewController : public QivSellerWebPage {
public:
    static constexpr const char* kPagePath = "/wapofqiv/index.php?act=store_goods_online&op=edit_goods";

    static std::string editingAddress(int commonId, int pType, const std::string& key);

    void viewDidLoad() override;
    void backBtnClick();

    GoodsModelPtr gm;
    int pType = 0;
};
