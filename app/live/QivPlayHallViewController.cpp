#include "app/live/QivPlayHallViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/LiveShowModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/widgets/ListNotice.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/Screen.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

const gfx::Color kHallAccent = gfx::Color::fromRGB(94, 185, 192);
constexpr const char* kWatching = "人在看";

}  // namespace

double QivPlayHallViewController::itemWidth(double screenWidth) {
    return static_cast<double>(static_cast<float>(screenWidth / 2 - 8));
}

void QivPlayHallCollectionViewCell::initWithFrame(const gfx::Rect& frame) {
    ui::CollectionViewCell::initWithFrame(frame);
    mainImgV = ui::makeView<ui::ImageView>();
    mainImgV->setClipsToBounds(true);
    contentView()->addSubview(mainImgV);
    detailL = ui::makeView<ui::Label>();
    detailL->setFont(gfx::Font::system(14));
    detailL->setTextColor(gfx::Color::darkGray());
    contentView()->addSubview(detailL);
    countLabel = ui::makeView<ui::Label>();
    countLabel->setTextAlignment(gfx::TextAlignment::Right);
    // Black and teal words over a cover of any colour: a white rim keeps them readable.
    countLabel->setOutlineColor(gfx::Color::white().withAlpha(0.85));
    contentView()->addSubview(countLabel);
}

// The cover is a square as wide as the tile; the watchers sit on its bottom
// right, the text under it.
void QivPlayHallCollectionViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    const double w = QivPlayHallViewController::itemWidth(ui::Screen::mainScreen().bounds().width());
    mainImgV->setFrame({0, 0, w, w});
    countLabel->setFrame({bounds().width() - 95, w - 28, 85, 28});
    detailL->setFrame({5, w, bounds().width() - 10, bounds().height() - w});
}

gfx::AttributedText QivPlayHallCollectionViewCell::watchersText(int watchers) {
    const std::string number = std::to_string(watchers);
    gfx::AttributedText text(number + kWatching, {gfx::Font::system(10), gfx::Color::black()});
    text.setFont(gfx::Font::system(17), {0, number.size()});
    text.setColor(kHallAccent, {0, number.size()});
    return text;
}

void QivPlayHallCollectionViewCell::bindDataWithMemberM(const MemberModel& host) {
    const auto& post = host.trace_info;
    const std::string cover = !post ? "" : (post->live_pic.empty() ? post->trace_image : post->live_pic);
    mainImgV->setImage(nullptr);
    if (!cover.empty()) ui::setImageWithURL(mainImgV, cover);
    detailL->setText(post ? post->trace_content : "");
    countLabel->setAttributedText(watchersText(post ? post->live_watch_number : 0));
}

void QivPlayHallViewController::viewDidLoad() {
    auto self = weakSelf<QivPlayHallViewController>();
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(self, [](QivPlayHallViewController& s, ui::Control&) { s.backButtonClicked(); })));
    arr.clear();
    createCollectionView();
    requestNetWorkData();
    collectionView->setRefreshHeader(
        ui::RefreshHeader::headerWithRefreshingBlock(base::bind(self, &QivPlayHallViewController::requestNetWorkData)));
    collectionView->setRefreshFooter(
        ui::RefreshFooter::footerWithRefreshingBlock(base::bind(self, &QivPlayHallViewController::pullUpRequest)));
    setTitle("直播大厅");
}

void QivPlayHallViewController::viewWillAppear(bool) {
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
}

void QivPlayHallViewController::createCollectionView() {
    const double screenWidth = ui::Screen::mainScreen().bounds().width();
    const double w = itemWidth(screenWidth);
    collectionFlV = std::make_shared<ui::CollectionViewFlowLayout>();
    collectionFlV->setItemSize({w, w / 195 * 199 + 40});
    collectionFlV->setMinimumLineSpacing(5);
    collectionFlV->setMinimumInteritemSpacing(5);
    collectionFlV->setSectionInset({5, 5, 5, 5});
    collectionView = ui::makeView<ui::CollectionView>(view()->bounds());
    collectionView->setCollectionViewLayout(collectionFlV);
    collectionView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    collectionView->registerClass<QivPlayHallCollectionViewCell>(QivPlayHallCollectionViewCell::kIdentifier);
    collectionView->setBackgroundColor(gfx::Color::clear());
    collectionView->setDataSource(weakSelf<ui::CollectionViewDataSource>());
    collectionView->setDelegate(weakSelf<ui::CollectionViewDelegate>());
    collectionView->setShowsVerticalScrollIndicator(false);
    collectionView->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(collectionView);
}

void QivPlayHallViewController::requestNetWorkData() { askPage(true); }

void QivPlayHallViewController::pullUpRequest() { askPage(false); }

void QivPlayHallViewController::askPage(bool firstPage) {
    const std::string key = DataStore::curMemberKey();
    if (key.empty()) {
        endfresh();
        HUDHelper::addHUDInView(view(), "请登录", kTextSeconds);
        return;
    }
    if (firstPage) {
        ++generation_;
        page = 1;
        arr.clear();
    }
    auto self = weakSelf<QivPlayHallViewController>();
    const int generation = generation_;
    LiveShowModel::liveHallListWithkey(
        key, page, RequestHUD::spinner(self, "请求数据中"),
        base::bind(self, [generation](QivPlayHallViewController& s, const std::vector<MemberModelPtr>& shows) {
            s.pageArrived(generation, shows);
        }),
        base::bind(self, [generation](QivPlayHallViewController& s, const base::Error& error) {
            s.pageFailed(generation, error);
        }));
}

void QivPlayHallViewController::pageArrived(int generation, const std::vector<MemberModelPtr>& shows) {
    if (generation != generation_) return;
    RequestHUD::hide(*this);
    if (!shows.empty()) {
        arr.insert(arr.end(), shows.begin(), shows.end());
        ++page;
    } else {
        HUDHelper::addHUDInView(view(), arr.empty() ? "快点来直播！" : "没有更多直播", kTextSeconds);
    }
    endfresh();
    collectionView->reloadData();
    ListNotice::show(*collectionView, arr.empty() ? ListNotice::kNoLiveShows : "");
}

void QivPlayHallViewController::pageFailed(int generation, const base::Error& error) {
    if (generation != generation_) return;
    endfresh();
    RequestHUD::showFailure(*this, error.message(), kTextSeconds);
    collectionView->reloadData();
    if (arr.empty()) ListNotice::show(*collectionView, ListNotice::kLoadFailed);
}

void QivPlayHallViewController::endfresh() {
    if (auto header = collectionView->refreshHeader()) header->endRefreshing();
    if (auto footer = collectionView->refreshFooter()) footer->endRefreshing();
}

std::shared_ptr<ui::CollectionViewCell> QivPlayHallViewController::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& grid, const ui::IndexPath& indexPath) {
    auto cell = grid.dequeueReusableCell<QivPlayHallCollectionViewCell>(QivPlayHallCollectionViewCell::kIdentifier,
                                                                        indexPath);
    cell->setBackgroundColor(gfx::Color::white());
    cell->bindDataWithMemberM(*arr.at(static_cast<std::size_t>(indexPath.item())));
    return cell;
}

void QivPlayHallViewController::collectionView_didSelectItemAtIndexPath(ui::CollectionView&,
                                                                        const ui::IndexPath& indexPath) {
    const auto index = static_cast<std::size_t>(indexPath.item());
    if (index >= arr.size()) return;
    const auto& show = arr[index];
    auto self = weakSelf<QivPlayHallViewController>();
    LiveShowModel::enterRoomWithkey(DataStore::curMemberKey(), show->member_id,
                                    show->trace_info ? show->trace_info->trace_id : 0,
                                    RequestHUD::spinner(self, "请求数据中"),
                                    RequestHUD::hidingSpinner(self, &QivPlayHallViewController::joinGroupWithMemberM),
                                    RequestHUD::failureText(self, kTextSeconds));
}

void QivPlayHallViewController::joinGroupWithMemberM(const MemberModelPtr& host) {
    if (!host) return;
    HUDHelper::addHUDProgressInView(view(), "进入房间中...");
    std::weak_ptr<QivPlayHallViewController> weak = weakSelf<QivPlayHallViewController>();
    im::ImClient::shared().groupManager().joinPublicGroup(
        host->member_groupid, [weak, host](const std::optional<im::ImGroup>& group, const im::ImErrorOpt& error) {
            base::RunLoop::main().post([weak, host, group, error] {
                auto s = weak.lock();
                if (!s) return;
                HUDHelper::hideAllHUDsForView(s->view(), false);
                if (error || !group) {
                    HUDHelper::addHUDInView(s->view(), "进入房间失败，请重试", kTextSeconds);
                    return;
                }
                s->mainVideoVc = ScreenDirectory::shared().liveRoom(host, group->groupId);
                if (!s->mainVideoVc) return;
                s->mainVideoVc->setHidesBottomBarWhenPushed(true);
                pushScreen(*s, s->mainVideoVc);
            });
        });
}

void QivPlayHallViewController::backButtonClicked() { popScreen(*this); }
