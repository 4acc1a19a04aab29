#include "app/live/QivMyVideoDetailViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/NavigationItem.hpp"

void QivMyVideoDetailViewController::viewDidLoad() {
    setTitle("影像详细");
    view()->setBackgroundColor(gfx::Color::white());
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(base::bind(
        weakSelf<QivMyVideoDetailViewController>(),
        [](QivMyVideoDetailViewController& s, ui::Control&) { s.backButtonClicked(); })));
}

void QivMyVideoDetailViewController::backButtonClicked() { popScreen(*this); }
