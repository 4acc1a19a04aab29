#include "app/members/UserWorksView.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/ActivityModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"

namespace {

// A series' cover address, or nothing when the member has no such series.
std::optional<std::string> goodsCover(const GoodsModelPtr& goods) {
    return goods ? std::optional(goods->goods_image) : std::nullopt;
}

std::optional<std::string> exhibitionCover(const ActivityModelPtr& exhibition) {
    return exhibition ? std::optional(exhibition->activity_banner) : std::nullopt;
}

}  // namespace

bool UserWorksView::hasWorks(const MemberModel& member) {
    return goodsCover(member.art) || exhibitionCover(member.exhibition) || goodsCover(member.video) ||
           goodsCover(member.clothes);
}

void UserWorksView::initWithFrame_memberModel(const gfx::Rect& frame, const MemberModelPtr& member,
                                              HeightChange heightChange) {
    ui::View::initWithFrame(frame);
    heightChange_ = std::move(heightChange);
    count = 0;
    const double S = ui::Screen::mainScreen().bounds().width();
    auto title = ui::makeView<ui::Label>({0, 10, S, 17});
    title->setText("作品集");
    title->setTextAlignment(gfx::TextAlignment::Center);
    title->setBackgroundColor(gfx::Color::clear());
    title->setFont(DVUtils::getFontWithPX(24));
    addSubview(title);
    if (!member) return;

    const double T = S - 34;
    struct Series {
        std::shared_ptr<SeriesView>* tile;
        std::optional<std::string> cover;
        const char* placeholder;
        const char* name;
    };
    const Series series[] = {
        {&huihuaView, goodsCover(member->art), "zhangsan-1.png", "绘画系列"},
        {&zhanlanView, exhibitionCover(member->exhibition), "zhangsan-2.png", "展览系列"},
        {&yingxianghuaView, goodsCover(member->video), "zhangsan-3.png", "影像系列"},
        {&yuanchuangView, goodsCover(member->clothes), "zhangsan-4.png", "原创系列"},
    };
    auto self = weakSelf<UserWorksView>();
    double y = 0;
    for (const auto& s : series) {
        if (!s.cover) continue;
        auto tile = std::make_shared<SeriesView>();
        tile->initWithFrame_imageName({17, y, T, T}, s.placeholder, *s.cover, s.name,
                                      base::bind(self, [](UserWorksView& works, float) {
                                          works.relayoutWithBlock(works.heightChange_);
                                      }));
        tile->addAction(base::bind(self, [tile = std::weak_ptr<SeriesView>(tile)](UserWorksView& works) {
                            if (auto t = tile.lock()) works.seriesViewClicked(*t);
                        }),
                        ui::ControlEvents::TouchUpInside);
        *s.tile = tile;
        addSubview(tile);
        y = tile->frame().maxY();
    }
    setClipsToBounds(true);
    relayoutWithBlock(heightChange_);
}

void UserWorksView::relayoutWithBlock(const HeightChange& block) {
    count = 0;
    double stacked = 0;
    for (const auto& tile : {huihuaView, zhanlanView, yingxianghuaView, yuanchuangView}) {
        if (!tile) continue;
        auto f = tile->frame();
        tile->setFrame({f.origin.x, kTilesTop + stacked + kTileGap * count, f.width(), f.height()});
        stacked += f.height();
        ++count;
    }
    const double height = kTilesTop + stacked + kTileGap * count;
    auto f = frame();
    setFrame({f.origin.x, f.origin.y, f.width(), height});
    block(static_cast<float>(height));
}

void UserWorksView::seriesViewClicked(SeriesView& tile) {
    if (auto delegate = delegate_.lock()) delegate->seriesViewClicked(tile.serieslabel->text());
}
