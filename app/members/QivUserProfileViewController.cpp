#include "app/members/QivUserProfileViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/widgets/QivConfirmBarButton.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/NavigationItem.hpp"

void QivUserProfileViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<QivUserProfileViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivUserProfileViewController::backButtonClicked)));
    navigationItem()->setRightBarButtonItem(rightButtonWithTitle("确定"));

    const double width = view()->bounds().width();
    contentView = ui::makeView<ui::ScrollView>({0, 0, width, view()->bounds().height()});
    contentView->setBackgroundColor(gfx::Color::white());
    view()->addSubview(contentView);

    textView = ui::makeView<ui::TextView>({19, 23, width - 38, 69});
    textView->setDelegate(weakSelf<ui::TextViewDelegate>());
    textView->setBackgroundColor(gfx::Color::clear());
    textView->setTextColor(gfx::Color::fromWhite(0.38));
    textView->setFont(DVUtils::getFontWithPX(20));
    contentView->addSubview(textView);

    auto line = ui::makeView<ui::View>({0, textView->frame().maxY() + 10, width, 1});
    line->setBackgroundColor(gfx::Color::fromWhite(0.89));
    contentView->addSubview(line);
}

std::shared_ptr<ui::BarButtonItem> QivUserProfileViewController::rightButtonWithTitle(const std::string& title) {
    return QivConfirmBarButton::make(
               base::bind(weakSelf<QivUserProfileViewController>(), &QivUserProfileViewController::editClicked), title)
        .item;
}

void QivUserProfileViewController::backButtonClicked() { popScreen(*this); }
