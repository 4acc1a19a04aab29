#include "app/catalogue/PaintDetailActionBar.hpp"

#include <string>

#include "app/model/DataStore.hpp"
#include "app/model/FavoritesModel.hpp"
#include "app/widgets/UILabel+ZKControl.hpp"
#include "app/widgets/myButton.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ViewController.hpp"
#include "services/share/SharePlatforms.hpp"
#include "services/share/ShareService.hpp"

namespace {

std::string actionCounterText(const char* name, int count) {
    return std::string(name) + std::to_string(count);
}

// The counter of each action, in the order of the actions.
using ActionBarCounter = std::shared_ptr<ui::Label> PaintDetailActionBar::*;
constexpr ActionBarCounter kActionBarCounterLabels[PaintDetailActionBar::kActionCount] = {
    &PaintDetailActionBar::zhuanfaLabel, &PaintDetailActionBar::shareLabel, &PaintDetailActionBar::zanLabel,
    &PaintDetailActionBar::caiLabel, &PaintDetailActionBar::favoriteLabel};

}  // namespace

void PaintDetailActionBar::setGoods(const GoodsModelPtr& goods) {
    goods_ = goods;
    favorite_ = goods && goods->is_favorites;
}

std::shared_ptr<ui::Label> PaintDetailActionBar::counter(int index) const {
    if (index < 0 || index >= kActionCount) return nullptr;
    return this->*kActionBarCounterLabels[index];
}

std::shared_ptr<myButton> PaintDetailActionBar::button(int index) const {
    if (!bar_) return nullptr;
    const auto& subviews = bar_->subviews();
    auto at = static_cast<std::size_t>(index) * 2;
    return at < subviews.size() ? std::dynamic_pointer_cast<myButton>(subviews[at]) : nullptr;
}

void PaintDetailActionBar::build(ui::View& header, double top, double width) {
    if (auto old = header.viewWithTag(kTag)) old->removeFromSuperview();
    bar_ = std::make_shared<ui::View>();
    bar_->initWithFrame({0, top, width, kHeight});
    bar_->setTag(kTag);
    bar_->setBackgroundColor(gfx::Color::fromWhite(0.95));
    header.addSubview(bar_);

    const auto& record = *goods_;
    struct Look {
        const char* image;
        const char* chosenImage;
        bool chosen;
        std::string counter;
    };
    const Look looks[kActionCount] = {
        {"other", nullptr, false, actionCounterText("转发", record.goods_transpond_num)},
        {"tt", nullptr, false, actionCounterText("分享", record.goods_share_num)},
        {"good", "tuiao10", record.praise_state == 1, actionCounterText("赞", record.goods_praise_num)},
        {"bad", "tuiao4", record.praise_state == 0, actionCounterText("踩", record.goods_despise_num)},
        {"heart", "tuiao9", favorite_, "  喜欢"},
    };
    const double spacing = (width - 185) / 4 + 25;
    auto self = weak_from_this();
    for (int i = 0; i < kActionCount; ++i) {
        const auto& look = looks[i];
        // The pictures say what each button does; no title is drawn over them.
        auto button = myButton::buttonWithFrame({30 + spacing * i, 10, 20, 22}, 0, "", ui::ButtonType::Custom,
                                                std::nullopt, std::string(look.image),
                                                base::bind(self, &PaintDetailActionBar::buttonClicked));
        if (look.chosen)
            button->setBackgroundImage(gfx::Image::named(look.chosenImage), ui::ControlState::Normal);
        button->setTag(i);
        bar_->addSubview(button);

        double shift = i == kPraise || i == kDislike ? 3 : i == kFavorite ? -5 : 0;
        auto& counter = this->*kActionBarCounterLabels[i];
        counter = labelWithFrame({30 + spacing * i + shift, 28, spacing, 22}, look.counter, 10);
        counter->setTextColor(gfx::Color::fromRGB(77, 77, 77));
        bar_->addSubview(counter);
    }
}

void PaintDetailActionBar::buttonClicked(myButton& button) {
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillHideNotification);
    switch (button.tag()) {
        case kForward: {
            auto alert = std::make_shared<ui::AlertView>();
            alert->initWithTitle("", "确定转发到朋友圈", weak_from_this(), "取消", {"确定"});
            alert->show();
            break;
        }
        case kShare:
            share();
            break;
        case kPraise:
            praiseOrDislike(true);
            break;
        case kDislike:
            praiseOrDislike(false);
            break;
        case kFavorite:
            favoriteClicked();
            break;
        default:
            break;
    }
}

void PaintDetailActionBar::alertView_clickedButtonAtIndex(ui::AlertView&, int index) {
    if (index == 1) forwardConfirmed();
}

void PaintDetailActionBar::forwardConfirmed() {
    auto host = host_.lock();
    if (!host) return;
    auto self = weak_from_this();
    GoodsModel::member_traces_goodsWithkey(
        DataStore::curMemberKey(), goods_->goods_id, base::bind(host_, &PaintDetailHost::onPushing),
        base::bind(self,
                   [](PaintDetailActionBar& s, const std::string&) {
                       auto host = s.host_.lock();
                       if (!host) return;
                       host->onPushed();
                       s.goods_->goods_transpond_num += 1;
                       if (s.zhuanfaLabel) {
                           s.zhuanfaLabel->setText(actionCounterText("转发", s.goods_->goods_transpond_num));
                       }
                       host->showTextOverTable("转发成功");
                   }),
        base::bind(host_, [](PaintDetailHost& h, const base::Error& error) {
            h.onPushed();
            h.showTextOverTable(error.message());
        }));
}

void PaintDetailActionBar::praiseOrDislike(bool praise) {
    auto self = weak_from_this();
    GoodsModel::member_attitudesWithkey(
        DataStore::curMemberKey(), goods_->goods_id, praise ? 1 : 0,
        base::bind(host_, &PaintDetailHost::onPushing),
        base::bind(self,
                   [praise](PaintDetailActionBar& s, const std::string&) {
                       auto host = s.host_.lock();
                       if (!host) return;
                       host->onPushed();
                       // The record keeps its counts: a second success shows the same number.
                       const int index = praise ? kPraise : kDislike;
                       if (auto button = s.button(index)) {
                           button->setBackgroundImage(gfx::Image::named(praise ? "tuiao10" : "tuiao4"),
                                                      ui::ControlState::Normal);
                       }
                       if (auto counter = praise ? s.zanLabel : s.caiLabel) {
                           counter->setText(praise
                                                ? actionCounterText("赞", s.goods_->goods_praise_num + 1)
                                                : actionCounterText("踩", s.goods_->goods_despise_num + 1));
                       }
                       host->showText(praise ? "成功加赞" : "成功踩下");
                   }),
        base::bind(host_, [](PaintDetailHost& h, const base::Error& error) {
            h.onPushed();
            h.showText(error.message());
        }));
}

void PaintDetailActionBar::showFavorite() {
    if (auto button = this->button(kFavorite)) {
        button->setBackgroundImage(gfx::Image::named(favorite_ ? "tuiao9" : "heart"),
                                   ui::ControlState::Normal);
    }
}

void PaintDetailActionBar::favoriteClicked() {
    // The flag starts from the record and goes back when the server refuses.
    const bool adding = !favorite_;
    favorite_ = adding;
    auto self = weak_from_this();
    auto succeeded = base::bind(self, [adding](PaintDetailActionBar& s, const std::string&) {
        auto host = s.host_.lock();
        if (!host) return;
        host->onPushed();
        s.showFavorite();
        host->showText(adding ? "收藏成功" : "移除成功");
    });
    auto failed = base::bind(self, [adding](PaintDetailActionBar& s, const base::Error& error) {
        auto host = s.host_.lock();
        if (!host) return;
        host->onPushed();
        s.favorite_ = !adding;
        s.showFavorite();
        host->showText(error.message());
    });
    auto started = base::bind(host_, &PaintDetailHost::onPushing);
    if (adding) {
        FavoritesModel::addFavoriteWithKey(DataStore::curMemberKey(), goods_->goods_id, started, succeeded,
                                           failed);
    } else {
        FavoritesModel::removeFavoriteWithKey(DataStore::curMemberKey(), std::to_string(goods_->goods_id),
                                              started, succeeded, failed);
    }
}

void PaintDetailActionBar::share() {
    base::Callback<void(const std::shared_ptr<gfx::Image>&)> openSheet =
        base::bind(weak_from_this(), [](PaintDetailActionBar& s, const std::shared_ptr<gfx::Image>& image) {
            auto host = s.host_.lock();
            auto presenter = host ? host->presenter() : nullptr;
            if (!presenter) return;
            const auto& goods = *s.goods_;
            auto& service = share::ShareService::shared();
            for (const char* platform : {share::platform::kQQ, share::platform::kQzone,
                                         share::platform::kWechatSession, share::platform::kWechatTimeline}) {
                service.platformContent().setUrl(platform, goods.share_goods);
                service.platformContent().setTitle(platform, goods.goods_name);
                service.platformContent().setImage(platform, image);
            }
            service.presentShareSheet(
                presenter, service.configuration().appKey, goods.goods_jingle + " >>" + goods.share_goods,
                image,
                {share::platform::kSina, share::platform::kTencentWeibo, share::platform::kWechatSession,
                 share::platform::kWechatTimeline, share::platform::kQQ, share::platform::kQzone,
                 share::platform::kEmail, share::platform::kSms});
            GoodsModel::member_shareWithgoods_id(goods.goods_id, {}, {}, {});
        });
    const auto& images = goods_->images;
    if (images.empty() || !images.front().is_string()) {
        openSheet(nullptr);
        return;
    }
    // The sheet gets the first picture; one that cannot be had shares without it.
    ui::ImageDownloader::shared().loadImage(
        images.front().get<std::string>(),
        [openSheet](const std::shared_ptr<gfx::Image>& image, const std::optional<base::Error>&,
                    ui::ImageCacheType, const std::string&) { openSheet(image); });
}
