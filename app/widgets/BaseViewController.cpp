#include "app/widgets/BaseViewController.hpp"

void BaseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(ui::RectEdges::None);
}
