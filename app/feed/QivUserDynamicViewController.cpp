#include "app/feed/QivUserDynamicViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "app/widgets/PostActions.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"

void QivUserDynamicViewController::initWithMemberModel(MemberModelPtr member) {
    ui::ViewController::init();
    memberModel = member ? std::move(member) : std::make_shared<MemberModel>();
}

bool QivUserDynamicViewController::isOwn() const {
    return memberModel && memberModel->member_id == DataStore::curMemberId();
}

std::string QivUserDynamicViewController::titleForMember() const {
    if (isOwn()) return "我的动态";
    const auto& name = memberModel->member_nick.empty() ? memberModel->member_name : memberModel->member_nick;
    return name + "的动态";
}

void QivUserDynamicViewController::viewDidLoad() {
    if (!memberModel) memberModel = std::make_shared<MemberModel>();
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<QivUserDynamicViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivUserDynamicViewController::backButtonClicked)));
    setTitle(titleForMember());

    const auto bounds = view()->bounds();
    mTableView = ui::makeView<ui::TableView>({0, 0, bounds.width(), bounds.height()});
    mTableView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    mTableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    mTableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    mTableView->setBackgroundColor(gfx::Color::clear());
    mTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    // No separators under the last post.
    mTableView->setTableFooterView(ui::makeView<ui::View>());
    // Shown once a first list has come: a first load that fails leaves a blank screen.
    mTableView->setHidden(true);
    mTableView->registerClass<DynamicViewCell>(DynamicViewCell::kIdentifier);
    mTableView->setRefreshHeader(
        ui::RefreshHeader::headerWithRefreshingBlock(base::bind(self, &QivUserDynamicViewController::loadingOneData)));
    mTableView->setRefreshFooter(
        ui::RefreshFooter::footerWithRefreshingBlock(base::bind(self, &QivUserDynamicViewController::loadingMoreData)));
    view()->addSubview(mTableView);

    setUpPaging();
    loadingOneData();
}

// The list moves on only when a page has come: a failed page is asked for
// again by the next pull.
void QivUserDynamicViewController::setUpPaging() {
    auto self = weakSelf<QivUserDynamicViewController>();
    PagedListRules rules;
    rules.failedPage = PagedListRules::FailedPage::staysQuiet;
    paging.setUp(
        self, rules,
        base::bind(self,
                   [](QivUserDynamicViewController& s, int page, QivListBlock<SnsTracelogModel> done,
                      QivFaileBlock failed) {
                       auto start = RequestHUD::spinner(s.weakSelf<QivUserDynamicViewController>(), "加载中。。。");
                       if (s.isOwn()) {
                           s.setTitle("我的动态");
                           SnsFriendModel::member_tracesWithkey(DataStore::curMemberKey(), page,
                                                                DataStore::curMemberId(), std::move(start),
                                                                std::move(done), std::move(failed));
                       } else {
                           SnsFriendModel::friends_tracesWithmember_id(s.memberModel->member_id, page,
                                                                       std::move(start), std::move(done),
                                                                       std::move(failed));
                       }
                   }),
        base::bind(self,
                   [](QivUserDynamicViewController& s, int, bool) {
                       RequestHUD::hide(s);
                       s.mTableView->setHidden(false);
                       s.mTableView->reloadData();
                       s.loadingFinish();
                   }),
        base::bind(self, [](QivUserDynamicViewController& s, const base::Error& error) {
            RequestHUD::showFailure(s, error.message());
            s.loadingFinish();
        }));
}

void QivUserDynamicViewController::loadingOneData() { paging.reload(); }

void QivUserDynamicViewController::loadingMoreData() { paging.loadNextPage(); }

void QivUserDynamicViewController::loadingFinish() {
    mTableView->refreshHeader()->endRefreshing();
    mTableView->refreshFooter()->endRefreshing();
}

void QivUserDynamicViewController::backButtonClicked() { popScreen(*this); }

std::shared_ptr<ui::TableViewCell> QivUserDynamicViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<DynamicViewCell>(DynamicViewCell::kIdentifier, indexPath);
    cell->setDelegate(weakSelf<DynamicViewCellDelegate>());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->contentView()->setBackgroundColor(gfx::Color::white());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->refleshData(dataArray.at(static_cast<std::size_t>(indexPath.row)), view()->bounds().width());
    return cell;
}

// Each row is as tall as its post laid out at the screen's width.
std::optional<double> QivUserDynamicViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                                      const ui::IndexPath& indexPath) {
    auto measured = ui::makeView<DynamicView>();
    measured->initWithFrame({0, 0, view()->bounds().width(), 20},
                                          dataArray.at(static_cast<std::size_t>(indexPath.row)));
    return measured->frame().height();
}

void QivUserDynamicViewController::dynamicDeleteBtClicked(CusButton& button) {
    const auto* carried = std::any_cast<SnsTracelogModelPtr>(&button.data());
    if (!carried || !*carried) return;
    auto post = *carried;
    auto self = weakSelf<QivUserDynamicViewController>();
    SnsFriendModel::member_traces_delWithkey(
        DataStore::curMemberKey(), post->trace_id, RequestHUD::spinner(self, "操作中。。。"),
        RequestHUD::hidingSpinner(self,
                                  [post](QivUserDynamicViewController& s, const std::string&) {
                                      std::erase(s.dataArray, post);
                                      s.mTableView->reloadData();
                                      PostActions::tellDeleted(post->trace_id);
                                  }),
        RequestHUD::failureText(self));
}
