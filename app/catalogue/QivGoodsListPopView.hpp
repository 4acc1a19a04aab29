#pragma once
// The home page's section of the popular goods (goods_list_pop).

#include "app/catalogue/QivGoodsListView.hpp"

class QivGoodsListPopView : public QivGoodsListView {
public:
    QivGoodsListPopView() : QivGoodsListView({56, 57, 15, "热门推荐"}, "home_icon_pop") {}
};
