#pragma once
// The home page's section of the paintings (goods_list_paintings).

#include "app/catalogue/QivGoodsListView.hpp"

class QivGoodsListPaintingsView : public QivGoodsListView {
public:
    QivGoodsListPaintingsView() : QivGoodsListView({47, 47, 8, "书画"}, "home_icon_paintings") {}
};
