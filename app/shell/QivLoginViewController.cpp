#include "app/shell/QivLoginViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/View.hpp"

void QivLoginViewController::viewDidLoad() {
    setTitle("登录");
    view()->setBackgroundColor(gfx::Color::white());
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(weakSelf<QivLoginViewController>(), &QivLoginViewController::close)));
}

void QivLoginViewController::close() { dismissViewControllerAnimated(true); }
