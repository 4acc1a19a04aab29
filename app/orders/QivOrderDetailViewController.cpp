#include "app/orders/QivOrderDetailViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/OrderModel.hpp"
#include "app/orders/OrderAddressView.hpp"
#include "app/orders/OrderItemsView.hpp"
#include "app/orders/OrderPayInfoView.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"

void QivOrderDetailViewController::initWithOrderModel(const OrderModelPtr& order) {
    ui::ViewController::init();
    model_ = order;
}

void QivOrderDetailViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("订单详情");
    view()->setBackgroundColor(gfx::Color::fromWhite(0.91));
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<QivOrderDetailViewController>(), &QivOrderDetailViewController::backButtonClicked)));
    setAutomaticallyAdjustsScrollViewInsets(false);
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    contentView = ui::makeView<ui::ScrollView>({0, 64, screen.width(), screen.height() - 64});
    contentView->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(contentView);
    loadingData();
}

void QivOrderDetailViewController::backButtonClicked() { popScreen(*this); }

void QivOrderDetailViewController::loadingData() {
    if (!model_) return;
    auto self = weakSelf<QivOrderDetailViewController>();
    OrderModel::member_order_infoWithkey(DataStore::curMemberKey(), model_->order_id,
                                         RequestHUD::spinner(self, "加载中。。。"),
                                         RequestHUD::hidingSpinner(self, &QivOrderDetailViewController::refleshView),
                                         RequestHUD::failureText(self));
}

void QivOrderDetailViewController::refleshView(const OrderModelPtr& order) {
    const double w = contentView->bounds().width();
    auto address = std::make_shared<OrderAddressView>();
    address->initWithFrame({0, 0, w, 64}, order);
    auto pay = std::make_shared<OrderPayInfoView>();
    pay->initWithFrame({0, address->frame().maxY() + kGap, w, 149}, order);
    auto items = std::make_shared<OrderItemsView>();
    items->initWithFrame({0, pay->frame().maxY() + kGap, w, 200}, order);
    for (const auto& block : std::initializer_list<std::shared_ptr<ui::View>>{address, pay, items}) {
        block->setBackgroundColor(gfx::Color::white());
        contentView->addSubview(block);
    }
    addressView = address;
    payInfoView = pay;
    itemsView = items;
    contentView->setContentSize({w, items->frame().maxY() + 40});
}
