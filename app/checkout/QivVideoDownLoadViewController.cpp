#include "app/checkout/QivVideoDownLoadViewController.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"

void QivVideoDownLoadViewController::init() {
    ui::ViewController::init();
    setTitle("视频下载");
}

void QivVideoDownLoadViewController::viewDidLoad() { view()->setBackgroundColor(gfx::Color::white()); }
