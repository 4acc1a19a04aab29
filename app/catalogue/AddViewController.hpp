#pragma once
// The exhibitions pager; `intoHome` 1 when opened from the home page.
// This is its frame so far: the title and an empty page; its content comes
// with the screen's own work.

#include <string>

#include "app/model/ActivityModel.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"

class AddViewController : public ui::ViewController {
public:
    void init() override {
        ui::ViewController::init();
        setTitle("展览");
    }
    void viewDidLoad() override { view()->setBackgroundColor(gfx::Color::white()); }

    int intoHome = 0;
    // What an exhibitions search hands over: its first page and its filters.
    std::vector<ActivityModelPtr> goodList;
    int categoryType = 0;
    std::string key_words;
    int gc_id = 0;
    std::string goods_price_low;
    std::string goods_price_up;
    std::string time_begin;
    std::string time_end;
    int city_id = 0;
};
