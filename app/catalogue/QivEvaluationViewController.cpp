#include "app/catalogue/QivEvaluationViewController.hpp"

#include "app/QivCore/QivFunction.hpp"
#include "app/QivCore/RequestHUD.hpp"
#include "app/catalogue/BuyeEvaluationrViewController.hpp"
#include "app/catalogue/PaintDetaileCell.hpp"
#include "app/catalogue/QivGoodsDetailCommentController.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/widgets/ListNotice.hpp"
#include "app/widgets/myButton.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace {

constexpr const char* kEvalListTitles[] = {"全部", "买家评论", "好评", "吐槽"};
constexpr double kEvalTabBarTop = 64;
constexpr double kEvalTabHeight = 34;

}  // namespace

void QivEvaluationViewController::viewDidLoad() {
    const auto screen = ui::Screen::mainScreen().bounds();
    const double width = screen.size.width;
    view()->setBackgroundColor(gfx::Color::white());
    setTitle("查看全部");
    auto self = weakSelf<QivEvaluationViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivEvaluationViewController::backButtonClicked)));

    auto bar = ui::makeView<ui::View>({0, kEvalTabBarTop, width, kEvalTabHeight});
    bar->setBackgroundColor(gfx::Color::fromWhite(0.95));
    view()->addSubview(bar);
    const double tabWidth = width / 4;
    for (int i = 0; i < 4; ++i) {
        auto tab = myButton::buttonWithFrame({tabWidth * i, 0, tabWidth, kEvalTabHeight}, 10, kEvalListTitles[i],
                                             ui::ButtonType::Custom, std::nullopt, std::nullopt,
                                             base::bind(self, &QivEvaluationViewController::tabClicked));
        tab->titleLabel()->setFont(gfx::Font::system(10));
        tab->setTitleColor(gfx::Color::fromRGB(77, 77, 77), ui::ControlState::Normal);
        tab->setTitleColor(gfx::Color::fromRGB(101, 200, 208), ui::ControlState::Selected);
        tab->setTag(kFirstTabTag + i);
        bar->addSubview(tab);
        tabs_.push_back(tab);
        if (i < 3) {
            auto rule = ui::makeView<ui::View>({tabWidth * (i + 1), 7, 1, 20});
            rule->setBackgroundColor(gfx::Color::lightGray().withAlpha(0.6));
            bar->addSubview(rule);
        }
    }
    lastButton_ = tabs_.front();
    lastButton_->setSelected(true);

    const double top = kEvalTabBarTop + kEvalTabHeight;
    tableView_ = ui::makeView<ui::TableView>({0, top, width, screen.size.height - top});
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->registerClass<PaintDetaileCell>("ident");
    tableView_->setDataSource(weakSelf<ui::TableViewDataSource>());
    tableView_->setDelegate(weakSelf<ui::TableViewDelegate>());
    tableView_->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock(
        base::bind(self, &QivEvaluationViewController::HeadRefresh)));
    tableView_->setRefreshFooter(ui::RefreshFooter::footerWithRefreshingBlock(
        base::bind(self, &QivEvaluationViewController::footRefresh)));
    view()->addSubview(tableView_);
    setUpPaging();
}

void QivEvaluationViewController::viewWillAppear(bool) { loadData(); }

void QivEvaluationViewController::viewWillDisappear(bool) {
    // An inline reply bar of a cell lives in the window: it goes with the screen.
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillHideNotification);
}

std::shared_ptr<myButton> QivEvaluationViewController::tab(int position) const {
    return position >= 0 && static_cast<std::size_t>(position) < tabs_.size() ? tabs_[position] : nullptr;
}

// Appearing again asks every page shown so far, from the first, so that the
// rows stay where they were and show what changed meanwhile.
void QivEvaluationViewController::loadData() { paging.reloadShownPages(); }

// The selected tab's evaluations, page by page; the indicator a tab lays goes
// with the answer.
void QivEvaluationViewController::setUpPaging() {
    auto self = weakSelf<QivEvaluationViewController>();
    paging.setUp(self, PagedListRules{},
                 base::bind(self,
                            [](QivEvaluationViewController& s, int page, QivListBlock<EvaluationModel> done,
                               QivFaileBlock failed) {
                                EvaluationModel::goods_evaluationWithgoods_id(
                                    s.resaultGoods ? s.resaultGoods->goods_id : 0, s.evaluationType_, s.is_all_, page,
                                    {}, std::move(done), std::move(failed));
                            }),
                 RequestHUD::hidingIndicator(self, [](QivEvaluationViewController& s, int, bool) {
                     s.tableView_->reloadData();
                     ListNotice::show(*s.tableView_, s.list_.empty() ? ListNotice::kNoEvaluations : "");
                 }),
                 // Rows already shown stay; an empty list says it failed.
                 RequestHUD::hidingIndicator(self, [](QivEvaluationViewController& s, const base::Error&) {
                     if (s.list_.empty()) ListNotice::show(*s.tableView_, ListNotice::kLoadFailed);
                 }));
}

void QivEvaluationViewController::tabClicked(myButton& button) {
    QivFunction::showIndicatorInView(view(), "数据加载中..");
    if (lastButton_) lastButton_->setSelected(false);
    lastButton_ = button.sharedSelf<myButton>();
    button.setSelected(true);
    evaluationType_ = button.tag() - 99;
    is_all_ = button.tag() == kFirstTabTag ? 1 : 0;
    paging.reload();
}

void QivEvaluationViewController::HeadRefresh() {
    paging.reload();
    tableView_->refreshHeader()->endRefreshing();
}

void QivEvaluationViewController::footRefresh() {
    paging.loadNextPage();
    tableView_->refreshFooter()->endRefreshing();
}

void QivEvaluationViewController::backButtonClicked() {
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillHideNotification);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

int QivEvaluationViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return list_.empty() ? 0 : static_cast<int>(list_.size()) + 1;
}

std::optional<double> QivEvaluationViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                                    const ui::IndexPath& indexPath) {
    if (static_cast<std::size_t>(indexPath.row) >= list_.size()) return kWriteRowHeight;
    return PaintDetaileCell::rowHeight(*list_[indexPath.row]);
}

std::shared_ptr<ui::TableViewCell> QivEvaluationViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto self = weakSelf<QivEvaluationViewController>();
    const int row = indexPath.row;
    if (static_cast<std::size_t>(row) < list_.size()) {
        auto cell = tableView.dequeueReusableCell<PaintDetaileCell>("ident", indexPath);
        cell->indexPath = indexPath;
        cell->goodsModel = resaultGoods;
        cell->evalutionArr = list_;
        cell->reload = base::bind(self, [row](QivEvaluationViewController& s) { s.cellReplied(row); });
        cell->respondBlock = base::bind(
            self, [row](QivEvaluationViewController& s, const EvaluationModelPtr&) { s.openThread(row); });
        cell->setEvaluation(list_[row]);
        return cell;
    }
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, "identCell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(gfx::Color::fromRGB(240, 242, 242));
    const double width = ui::Screen::mainScreen().bounds().size.width;
    auto write = myButton::buttonWithFrame({width - 100, 0, 100, kWriteRowHeight}, 14, "评论", ui::ButtonType::Custom,
                                           std::nullopt, std::nullopt,
                                           base::bind(self, [](QivEvaluationViewController& s, myButton&) {
                                               s.openWriting();
                                           }));
    write->setImage(gfx::Image::named("AS.png"), ui::ControlState::Normal);
    write->setTitleColor(gfx::Color::fromRGB(101, 200, 208), ui::ControlState::Normal);
    cell->contentView()->addSubview(write);
    return cell;
}

std::shared_ptr<ui::View> QivEvaluationViewController::tableView_viewForFooterInSection(ui::TableView&, int) {
    auto footer = ui::makeView<ui::View>({0, 0, ui::Screen::mainScreen().bounds().size.width, kFooterHeight});
    footer->setBackgroundColor(gfx::Color::fromRGB(237, 237, 240));
    return footer;
}

void QivEvaluationViewController::cellReplied(int row) {
    loadData();
    if (row < tableView_->numberOfRowsInSection(0)) {
        tableView_->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Bottom, true);
    }
}

void QivEvaluationViewController::openThread(int row) {
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillHideNotification);
    if (static_cast<std::size_t>(row) >= list_.size()) return;
    auto thread = std::make_shared<QivGoodsDetailCommentController>();
    thread->init();
    thread->resaultGoods = resaultGoods;
    thread->resaultEvaluation = list_[row];
    if (auto nav = navigationController()) nav->pushViewController(thread, true);
}

void QivEvaluationViewController::openWriting() {
    auto writing = std::make_shared<BuyeEvaluationrViewController>();
    writing->init();
    writing->resaultGoods = resaultGoods;
    if (auto nav = navigationController()) nav->pushViewController(writing, true);
}
