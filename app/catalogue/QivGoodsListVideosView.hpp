#pragma once
// The home page's section of the art videos (goods_list_videos).

#include "app/catalogue/QivGoodsListView.hpp"

class QivGoodsListVideosView : public QivGoodsListView {
public:
    QivGoodsListVideosView() : QivGoodsListView({47, 47, 8, "艺术视频"}, "home_icon_videos") {}
};
