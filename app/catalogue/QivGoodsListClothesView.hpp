#pragma once
// The home page's section of the originals, art clothing (goods_list_clothes).

#include "app/catalogue/QivGoodsListView.hpp"

class QivGoodsListClothesView : public QivGoodsListView {
public:
    QivGoodsListClothesView() : QivGoodsListView({47, 47, 8, "原创"}, "home_icon_clothes") {}
};
