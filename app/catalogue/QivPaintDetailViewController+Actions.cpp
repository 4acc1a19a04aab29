// The action bar under the goods pictures: forward into the art circle,
// share, praise, dislike and favorite. None of them needs a signed-in member
// first: without one the request goes without a key and the server's refusal
// is what the member reads.

#include <string>

#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/FavoritesModel.hpp"
#include "app/widgets/UILabel+ZKControl.hpp"
#include "app/widgets/myButton.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ScrollView.hpp"
#include "services/share/ShareService.hpp"
#include "services/share/SharePlatforms.hpp"

namespace {

// One value serves as index into the looks, as button tag and as index for actionButton and
// actionCounter. A new action needs its entry in the looks at the same place and a higher
// kDetailActionCount.
enum DetailAction { kDetailForward = 0, kDetailShare, kDetailPraise, kDetailDislike, kDetailFavorite };
constexpr int kDetailActionCount = 5;

std::string detailCounterText(const char* name, int count) { return std::string(name) + std::to_string(count); }

}  // namespace

// Gives an action's counter label, or null when there is no bar, the index lies past its subviews,
// or the view found there is of another type.
std::shared_ptr<ui::Label> QivPaintDetailViewController::actionCounter(int index) const {
    if (!actionBar_) return nullptr;
    // Each counter follows its button among the bar's subviews.
    const auto& subviews = actionBar_->subviews();
    // Buttons and counters are added in pairs, so praise, index 2, has its button at 4 and its
    // counter at 2 * 2 + 1 = 5. Another subview put in before them would shift these places.
    auto at = static_cast<std::size_t>(index) * 2 + 1;
    return at < subviews.size() ? std::dynamic_pointer_cast<ui::Label>(subviews[at]) : nullptr;
}

std::shared_ptr<myButton> QivPaintDetailViewController::actionButton(int index) const {
    if (!actionBar_) return nullptr;
    const auto& subviews = actionBar_->subviews();
    // The even places: favorite, index 4, is subview 8.
    auto at = static_cast<std::size_t>(index) * 2;
    return at < subviews.size() ? std::dynamic_pointer_cast<myButton>(subviews[at]) : nullptr;
}

// Draws the whole bar from resaultGoods_, which must be set, and from favorite_. It can run again
// for a newly loaded record.
void QivPaintDetailViewController::createFunctionButton() {
    const double width = ui::Screen::mainScreen().bounds().size.width;
    // The former bar is found by its tag and taken out first; without this a second call would
    // leave two bars in the header.
    if (auto old = tableViewHeader_->viewWithTag(kActionBarTag)) old->removeFromSuperview();
    actionBar_ = std::make_shared<ui::View>();
    // The top is read once here, so the bar has to be built again if the picture column changes
    // its height.
    actionBar_->initWithFrame({0, imageColumnBottom(), width, 50});
    actionBar_->setTag(kActionBarTag);
    actionBar_->setBackgroundColor(gfx::Color::fromWhite(0.95));
    tableViewHeader_->addSubview(actionBar_);

    const auto& record = *resaultGoods_;
    struct Look {
        const char* image;
        const char* chosenImage;
        bool chosen;
        std::string counter;
    };
    // A praise_state of 1 marks praise and 0 marks dislike; with another value neither is marked.
    // The entries stand in the order of DetailAction.
    const Look looks[kDetailActionCount] = {
        {"other", nullptr, false, detailCounterText("转发", record.goods_transpond_num)},
        {"tt", nullptr, false, detailCounterText("分享", record.goods_share_num)},
        {"good", "tuiao10", record.praise_state == 1, detailCounterText("赞", record.goods_praise_num)},
        {"bad", "tuiao4", record.praise_state == 0, detailCounterText("踩", record.goods_despise_num)},
        {"heart", "tuiao9", favorite_, "  喜欢"},
    };
    // At 320 points the spacing is (320 - 185) / 4 + 25 = 58.75, which puts the fifth button at 30
    // + 4 * 58.75 = 265. At other widths too, that button starts 55 points from the right edge.
    const double spacing = (width - 185) / 4 + 25;
    auto self = weakSelf<QivPaintDetailViewController>();
    for (int i = 0; i < kDetailActionCount; ++i) {
        const auto& look = looks[i];
        // The pictures say what each button does; no title is drawn over them.
        auto button = myButton::buttonWithFrame({30 + spacing * i, 10, 20, 22}, 0, "", ui::ButtonType::Custom,
                                                std::nullopt, std::string(look.image),
                                                base::bind(self, &QivPaintDetailViewController::functionButtonClicked));
        // Forward and share have a null chosenImage, which is not read because their chosen flag
        // is false.
        if (look.chosen) button->setBackgroundImage(gfx::Image::named(look.chosenImage), ui::ControlState::Normal);
        button->setTag(i);
        // The button goes in before its counter; actionButton and actionCounter count on this
        // order.
        actionBar_->addSubview(button);

        // Shifts the text against its picture: 3 points right for praise and dislike, 5 left for
        // favorite, whose label starts at 260 on a 320-point screen.
        double shift = i == kDetailPraise || i == kDetailDislike ? 3 : i == kDetailFavorite ? -5 : 0;
        auto counter = labelWithFrame({30 + spacing * i + shift, 28, spacing, 22}, look.counter, 10);
        counter->setTextColor(gfx::Color::fromRGB(77, 77, 77));
        actionBar_->addSubview(counter);
    }
}

void QivPaintDetailViewController::showTextHUD(const std::shared_ptr<ui::View>& view, const std::string& text) {
    HUDHelper::addHUDInView(view, text, 1.5);
}

void QivPaintDetailViewController::functionButtonClicked(myButton& button) {
    // Posted before the action runs, whichever button was tapped, for those who listen for the
    // keyboard going away.
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillHideNotification);
    switch (button.tag()) {
        // Forwarding asks first and sends nothing here; the request goes out from the alert's
        // answer. The other actions start at once.
        case kDetailForward: {
            auto alert = std::make_shared<ui::AlertView>();
            alert->initWithTitle("", "确定转发到朋友圈", weakSelf<ui::AlertViewDelegate>(), "取消", {"确定"});
            alert->show();
            break;
        }
        case kDetailShare: share(); break;
        case kDetailPraise: praiseOrDislike(true); break;
        case kDetailDislike: praiseOrDislike(false); break;
        case kDetailFavorite: favoriteClicked(button); break;
        default: break;
    }
}

void QivPaintDetailViewController::alertView_clickedButtonAtIndex(ui::AlertView&, int index) {
    // Index 1 is the confirming button; cancelling gives another index and ends here.
    if (index == 1) forwardConfirmed();
}

void QivPaintDetailViewController::forwardConfirmed() {
    auto self = weakSelf<QivPaintDetailViewController>();
    // The first callback runs as the request starts, the other two on its outcome. Both outcomes
    // call onPushed() first, as the counterpart of onPushing.
    GoodsModel::member_traces_goodsWithkey(
        DataStore::curMemberKey(), goods->goods_id, base::bind(self, &QivPaintDetailViewController::onPushing),
        base::bind(self,
                   [](QivPaintDetailViewController& s, const std::string&) {
                       s.onPushed();
                       // The record itself is raised, so 7 becomes 8 on screen, a further forward
                       // shows 9, and a bar rebuilt from this record keeps the number.
                       s.resaultGoods_->goods_transpond_num += 1;
                       // Looked up when the answer arrives and not before the request, since the
                       // bar may have been built anew in between.
                       if (auto counter = s.actionCounter(kDetailForward)) {
                           counter->setText(detailCounterText("转发", s.resaultGoods_->goods_transpond_num));
                       }
                       s.showTextHUD(s.tableView_, "转发成功");
                   }),
        base::bind(self, [](QivPaintDetailViewController& s, const base::Error& error) {
            s.onPushed();
            s.showTextHUD(s.tableView_, error.message());
        }));
}

// Praise and dislike share one request and differ in the value sent, 1 or 0, the same values
// praise_state uses.
void QivPaintDetailViewController::praiseOrDislike(bool praise) {
    auto self = weakSelf<QivPaintDetailViewController>();
    GoodsModel::member_attitudesWithkey(
        DataStore::curMemberKey(), goods->goods_id, praise ? 1 : 0,
        base::bind(self, &QivPaintDetailViewController::onPushing),
        base::bind(self,
                   [praise](QivPaintDetailViewController& s, const std::string&) {
                       s.onPushed();
                       // The record keeps its counts: a second success shows the same number.
                       const int index = praise ? kDetailPraise : kDetailDislike;
                       if (auto button = s.actionButton(index)) {
                           button->setBackgroundImage(gfx::Image::named(praise ? "tuiao10" : "tuiao4"),
                                                      ui::ControlState::Normal);
                       }
                       if (auto counter = s.actionCounter(index)) {
                           // With 12 in the record the counter reads 13, after a second success as
                           // well.
                           counter->setText(praise ? detailCounterText("赞", s.resaultGoods_->goods_praise_num + 1)
                                                   : detailCounterText("踩", s.resaultGoods_->goods_despise_num + 1));
                       }
                       s.showTextHUD(s.view(), praise ? "成功加赞" : "成功踩下");
                   }),
        base::bind(self, [](QivPaintDetailViewController& s, const base::Error& error) {
            s.onPushed();
            s.showTextHUD(s.view(), error.message());
        }));
}

void QivPaintDetailViewController::favoriteClicked(myButton&) {
    // The flag starts from the record and goes back when the server refuses.
    const bool adding = !favorite_;
    // Set before the answer comes, so a second tap in the meantime asks for the opposite.
    favorite_ = adding;
    auto self = weakSelf<QivPaintDetailViewController>();
    // Draws the heart from favorite_ as it stands when called, so success and failure can share
    // it; a failure must put the flag back before calling it.
    auto showFavorite = [](QivPaintDetailViewController& s) {
        if (auto button = s.actionButton(kDetailFavorite)) {
            button->setBackgroundImage(gfx::Image::named(s.favorite_ ? "tuiao9" : "heart"), ui::ControlState::Normal);
        }
    };
    auto succeeded = base::bind(self, [adding, showFavorite](QivPaintDetailViewController& s, const std::string&) {
        s.onPushed();
        showFavorite(s);
        s.showTextHUD(s.view(), adding ? "收藏成功" : "移除成功");
    });
    // The direction of this tap is captured by value, so the flag is restored from it and not from
    // what favorite_ holds by then.
    auto failed = base::bind(self, [adding, showFavorite](QivPaintDetailViewController& s, const base::Error& error) {
        s.onPushed();
        s.favorite_ = !adding;
        showFavorite(s);
        s.showTextHUD(s.view(), error.message());
    });
    auto started = base::bind(self, &QivPaintDetailViewController::onPushing);
    if (adding) {
        FavoritesModel::addFavoriteWithKey(DataStore::curMemberKey(), goods->goods_id, started, succeeded, failed);
    } else {
        // Removing takes the id as text where adding takes the number: 42 goes out as "42".
        FavoritesModel::removeFavoriteWithKey(DataStore::curMemberKey(), std::to_string(goods->goods_id), started,
                                              succeeded, failed);
    }
}

// Wraps the opening of the sheet in a callback, then runs it once: straight away with no picture,
// or when the first picture's download ends.
void QivPaintDetailViewController::share() {
    const auto& record = *resaultGoods_;
    auto self = weakSelf<QivPaintDetailViewController>();
    // Bound to a weak reference, because the picture may arrive after the page has been left.
    base::Callback<void(const std::shared_ptr<gfx::Image>&)> openSheet = base::bind(
        self, [](QivPaintDetailViewController& s, const std::shared_ptr<gfx::Image>& image) {
        // Read again here, as the record may have been replaced while the picture was loading.
        const auto& goods = *s.resaultGoods_;
        auto& service = share::ShareService::shared();
        // These four get a link, title and picture of their own, set before the sheet is shown.
        // The sheet as a whole gets one text, the jingle followed by " >>" and the link.
        for (const char* platform : {share::platform::kQQ, share::platform::kQzone, share::platform::kWechatSession,
                                     share::platform::kWechatTimeline}) {
            service.platformContent().setUrl(platform, goods.share_goods);
            service.platformContent().setTitle(platform, goods.goods_name);
            service.platformContent().setImage(platform, image);
        }
        service.presentShareSheet(s.sharedSelf<QivPaintDetailViewController>(), service.configuration().appKey,
                                  goods.goods_jingle + " >>" + goods.share_goods, image,
                                  {share::platform::kSina, share::platform::kTencentWeibo,
                                   share::platform::kWechatSession, share::platform::kWechatTimeline,
                                   share::platform::kQQ, share::platform::kQzone, share::platform::kEmail,
                                   share::platform::kSms});
        // Sent as soon as the sheet has been asked for, not when a share is finished; nothing here
        // waits for the answer, and the bar's count does not move.
        GoodsModel::member_shareWithgoods_id(goods.goods_id, {}, {}, {});
    });
    const auto& images = record.images;
    // An empty list and a first entry that is not text are treated alike. The test for empty comes
    // first because front() needs an element, and the one for text because get<std::string>()
    // needs a string.
    if (images.empty() || !images.front().is_string()) {
        openSheet(nullptr);
        return;
    }
    // The sheet gets the first picture; one that cannot be had shares without it.
    ui::ImageDownloader::shared().loadImage(
        images.front().get<std::string>(),
        [openSheet](const std::shared_ptr<gfx::Image>& image, const std::optional<base::Error>&, ui::ImageCacheType,
                    const std::string&) { openSheet(image); });
}
