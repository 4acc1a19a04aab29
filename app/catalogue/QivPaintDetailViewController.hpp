#pragma once
// The goods detail, opened from every road to a goods: `goods` and
// `categoryType` (0 painting, 1 video, 2 original, 3 an exhibition's works)
// are set before it shows.
// This is its frame so far: the title and an empty page; its content comes
// with the screen's own work.

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"
#include "app/model/GoodsModel.hpp"

class QivPaintDetailViewController : public ui::ViewController {
public:
    void init() override {
        ui::ViewController::init();
        setTitle("作品详情");
    }
    void viewDidLoad() override { view()->setBackgroundColor(gfx::Color::white()); }

    GoodsModelPtr goods;
    int categoryType = 0;
    bool isVedio = false;
    int intoHome = 0;
};
