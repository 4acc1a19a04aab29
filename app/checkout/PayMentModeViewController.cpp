/*
 * Lists the payment methods fetched for the current member and hands the tapped one to pyblock.
 * viewDidLoad builds the table and asks for the list; the answer lands in arr, which the row
 * count, the cells and the taps all read. Rows therefore appear only once the answer has come and
 * the table was reloaded.
 */
#include "app/checkout/PayMentModeViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/checkout/PayMentModeTableViewCell.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/PaymentModel.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/NavigationItem.hpp"

void PayMentModeViewController::init() {
    ui::ViewController::init();
    setTitle("选择支付方式");
}

void PayMentModeViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    const double width = root->bounds().width();
    mainTableView = ui::makeView<ui::TableView>({0, 100, width, root->bounds().height() - 100});
    mainTableView->registerClass<PayMentModeTableViewCell>(PayMentModeTableViewCell::kIdentifier);
    mainTableView->setScrollEnabled(false);
    mainTableView->setBounces(false);
    mainTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    mainTableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    mainTableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    root->addSubview(mainTableView);
    // The back button and the request handlers reach the screen through this weak reference, so
    // they do not keep it alive after it closes.
    auto self = weakSelf<PayMentModeViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &PayMentModeViewController::backButtonClicked)));
    PaymentModel::payment_listWithKey(
        DataStore::curMemberKey(),
        base::bind(self, [](PayMentModeViewController& s) { HUDHelper::addHUDProgressInView(s.mainTableView, "加载中。。"); }),
        base::bind(self,
                   [](PayMentModeViewController& s, const PaymentModelList& methods) {
                       // arr is replaced before reloadData, because the table counts and fills its
                       // rows from it.
                       s.arr = methods;
                       s.mainTableView->reloadData();
                       // The progress sign is hidden first: hiding all HUDs after the empty notice
                       // was added would take the notice away too.
                       HUDHelper::hideAllHUDsForView(s.mainTableView, false);
                       if (methods.empty()) HUDHelper::addHUDInView(s.mainTableView, "没有相关支付方式", 1.0);
                   }),
        base::bind(self, [](PayMentModeViewController& s, const base::Error&) {
            HUDHelper::hideAllHUDsForView(s.mainTableView, false);
        }));
}

std::shared_ptr<ui::TableViewCell> PayMentModeViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<PayMentModeTableViewCell>(PayMentModeTableViewCell::kIdentifier, indexPath);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The row indexes arr directly, which holds because tableView_numberOfRowsInSection returns
    // the size of the same vector.
    cell->bindPayModelWithPm(arr[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}

std::optional<double> PayMentModeViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                                   const ui::IndexPath&) {
    return PayMentModeTableViewCell::kRowHeight;
}

void PayMentModeViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    if (!pyblock) return;
    // The block hears the method while this screen is still on the stack; only then does the list
    // close.
    pyblock(arr[static_cast<std::size_t>(indexPath.row)]);
    backButtonClicked();
}

void PayMentModeViewController::backButtonClicked() { popScreen(*this); }
