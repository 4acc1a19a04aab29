#pragma once
// The home page's section of more goods to discover (goods_list_notpop).

#include "app/catalogue/QivGoodsListView.hpp"

class QivGoodsListNotpopView : public QivGoodsListView {
public:
    QivGoodsListNotpopView() : QivGoodsListView({47, 47, 8, "发现好作品"}, "home_icon_notpop") {}
};
