#include "app/catalogue/PaintDetailBuying.hpp"

#include <cstdio>
#include <string>

#include "app/catalogue/SpecSelectView.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/CartModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/OrderModel.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "app/widgets/UILabel+ZKControl.hpp"
#include "app/widgets/myButton.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"

namespace {

constexpr double kBuyingFactHeight = 31;
constexpr double kBuyingButtonHeight = 33;
constexpr gfx::Color kBuyingButtonColor = gfx::Color::fromRGB(125, 125, 125);

std::shared_ptr<ui::View> buyingGreyLine(double top, double width) {
    auto line = std::make_shared<ui::View>();
    line->initWithFrame({0, top, width, 1});
    line->setBackgroundColor(gfx::Color::lightGray().withAlpha(0.6));
    return line;
}

std::shared_ptr<ui::Label> buyingFactLabel(double top, double width, const std::string& text) {
    auto label = labelWithFrame({13, top, width - 13, kBuyingFactHeight}, text,
                                static_cast<int>(DVUtils::getFontSizeWithPX(20)));
    label->setTextColor(gfx::Color::fromRGB(77, 77, 77));
    return label;
}

std::string buyingPriceText(const Money& price) { return "¥" + price.yuanText(); }

}  // namespace

PaintDetailBuying::~PaintDetailBuying() { countdownTimer_.invalidate(); }

double PaintDetailBuying::build(ui::View& header, const Shown& shown, double rowTop, double width) {
    shown_ = shown;
    const auto& record = *goods_;
    const int categoryType = shown_.categoryType;

    // 1. Name and price.
    auto row = std::make_shared<ui::View>();
    row->initWithFrame({0, rowTop, width, 35});
    row->setTag(kSectionTag);
    row->setBackgroundColor(gfx::Color::white());
    header.addSubview(row);
    auto name = labelWithFrame({13, 0, width - 140, 22}, record.goods_name, 15);
    name->setTextColor(gfx::Color::black());
    row->addSubview(name);
    auto price = labelWithFrame({width - 114, 0, 100, 22}, buyingPriceText(record.goods_price), 15);
    price->setTextColor(gfx::Color::black());
    price->setTextAlignment(gfx::TextAlignment::Right);
    row->addSubview(price);
    double y = rowTop + 35;
    header.addSubview(buyingGreyLine(y, width));
    y += 1;

    // 2. The facts of the category and the countdown label.
    const bool exhibitedOriginal = categoryType == kOriginal && shown_.intoHome == 1;
    bool countdown = false;
    if (categoryType == kPainting) {
        header.addSubview(buyingFactLabel(y, width, "材质: " + record.goods_material));
        header.addSubview(buyingFactLabel(y + kBuyingFactHeight, width, "尺寸: " + record.goods_size));
        y += 2 * kBuyingFactHeight;
        countdown = true;
    } else if (categoryType == kOriginal && !exhibitedOriginal) {
        header.addSubview(buyingFactLabel(y, width, "库存: " + std::to_string(record.goods_storage)));
        header.addSubview(
            buyingFactLabel(y + kBuyingFactHeight, width, "已售: " + std::to_string(record.goods_salenum)));
        y += 2 * kBuyingFactHeight;
        countdown = true;
    }
    timeLabel_ = nullptr;
    if (countdown || categoryType == kVideo) {
        timeLabel_ = buyingFactLabel(y, width, std::string(PresaleCountdown::kStartText));
        timeLabel_->setTag(kCountdownTag);
        // No countdown runs for a video: its label keeps its first text.
        header.addSubview(timeLabel_);
    }
    // The buttons sit where the countdown label is, or would be.
    const double countdownBottom = y + kBuyingFactHeight;

    // 3. The countdown. An exhibited original shows none, but its presale
    // state still follows the record, so it can be bought once it is on sale.
    if (countdown || exhibitedOriginal) startCountdown();

    // 4. The buttons.
    auto self = weak_from_this();
    auto styleButton = [](myButton& button) {
        button.setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
        button.setTitleColor(gfx::Color::white(), ui::ControlState::Selected);
        button.setBackgroundColor(kBuyingButtonColor);
    };
    if (categoryType == kPainting || categoryType == kOriginal) {
        const double buttonWidth = (width - 15) / 2;
        const char* titles[] = {"立即购买", "加入购物车"};
        for (int i = 0; i < 2; ++i) {
            auto button = myButton::buttonWithFrame(
                {5 + (buttonWidth + 5) * i, countdownBottom, buttonWidth, kBuyingButtonHeight}, 15, titles[i],
                ui::ButtonType::Custom, std::nullopt, std::nullopt,
                categoryType == kPainting
                    ? myButton::TempBlock(base::bind(self, &PaintDetailBuying::paintingButtonClicked))
                    : myButton::TempBlock(base::bind(self, &PaintDetailBuying::originalButtonClicked)));
            button->setTag(kBuyNowTag + i);
            styleButton(*button);
            header.addSubview(button);
        }
    } else if (categoryType == kVideo) {
        auto button = myButton::buttonWithFrame(
            {width / 4, countdownBottom, width / 2, kBuyingButtonHeight}, 15,
            record.is_buy != 0 ? "观看" : "立即下载", ui::ButtonType::Custom, std::nullopt, std::nullopt,
            base::bind(self, [](PaintDetailBuying& s, myButton&) { s.videoButtonClicked(); }));
        styleButton(*button);
        header.addSubview(button);
    }

    // 5. The line under the buttons; 6. the video frames.
    double lineTop = countdownBottom + 38;
    header.addSubview(buyingGreyLine(lineTop, width));
    double introductionTop = lineTop + 1;
    videoFrames_ = nullptr;
    if (shown_.isVedio == 1 && !record.goods_images.empty()) {
        const auto frames = static_cast<double>(record.goods_images.size());
        videoFrames_ = std::make_shared<ui::ScrollView>();
        videoFrames_->initWithFrame({0, introductionTop, kVideoFrameWidth, kVideoFramesHeight});
        videoFrames_->setBackgroundColor(gfx::Color::white());
        videoFrames_->setShowsHorizontalScrollIndicator(false);
        videoFrames_->setShowsVerticalScrollIndicator(false);
        // Sized by the frames it holds, so none is out of reach.
        videoFrames_->setContentSize({kVideoFrameWidth * frames + kVideoFramesTrail, kVideoFramesHeight});
        for (std::size_t i = 0; i < record.goods_images.size(); ++i) {
            auto frame = std::make_shared<ui::ImageView>();
            frame->initWithFrame(
                {kVideoFrameWidth * static_cast<double>(i), 0, kVideoFrameWidth, kVideoFramesHeight});
            frame->setContentMode(gfx::ContentMode::AspectFill);
            frame->setClipsToBounds(true);
            ui::setImageWithURL(frame, record.goods_images[i]->goods_image_url, gfx::Image::named("test"));
            videoFrames_->addSubview(frame);
        }
        header.addSubview(videoFrames_);
        header.addSubview(buyingGreyLine(introductionTop + kVideoFramesHeight + 1, width));
        introductionTop += kVideoFramesHeight + 1;
    }

    // 7. The introduction follows.
    return introductionTop;
}

// --- The presale countdown

void PaintDetailBuying::startCountdown() {
    const auto& timeToBegin = goods_->time_tobegin;
    if (timeToBegin.empty()) {
        if (timeLabel_) timeLabel_->setText(std::string(PresaleCountdown::kOverText));
        timeOut_ = kPresaleOver;
        return;
    }
    // A rebuild never moves the state back from over.
    if (timeOut_ == kPresaleOver) {
        if (timeLabel_) timeLabel_->setText(std::string(PresaleCountdown::kOverText));
        return;
    }
    countdown_ = PresaleCountdown::parse(timeToBegin);
    countdownTimer_.invalidate();
    // Bound to the screen: the timer lets go once the screen is gone.
    countdownTimer_ =
        base::Timer::scheduled(1.0, true, base::bind(weak_from_this(), &PaintDetailBuying::timerFireMethod));
}

void PaintDetailBuying::timerFireMethod() {
    auto shown = goods_->time_tobegin.empty() ? std::nullopt : countdown_.tick();
    if (!shown) {
        endCountdown();
        return;
    }
    if (timeLabel_) timeLabel_->setText(*shown);
}

void PaintDetailBuying::endCountdown() {
    if (timeLabel_) timeLabel_->setText(std::string(PresaleCountdown::kOverText));
    countdownTimer_.invalidate();
    timeOut_ = kPresaleOver;
}

bool PaintDetailBuying::refusedDuringPresale() {
    if (timeOut_ == kPresaleOver) return false;
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("温馨提示", "您选择的商品在预售期内,暂时不能购买!", {}, "好的");
    alert->show();
    return true;
}

// --- Buying

void PaintDetailBuying::paintingButtonClicked(myButton& button) {
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillHideNotification);
    auto host = host_.lock();
    if (!host || !host->requireLogin() || refusedDuringPresale()) return;
    if (button.tag() == kAddToCartTag) {
        addToCart(goods_->goods_id, 1, true);
    } else {
        buyNow(goods_->goods_id, 1);
    }
}

void PaintDetailBuying::originalButtonClicked(myButton& button) {
    auto host = host_.lock();
    if (!host || !host->requireLogin() || refusedDuringPresale()) return;
    const bool toCart = button.tag() == kAddToCartTag;
    SpecSelectView::showWithGoods_id(
        goods_->goods_id,
        base::bind(weak_from_this(), [toCart](PaintDetailBuying& s, int goodsId, int quantity) {
            if (toCart) {
                s.addToCart(goodsId, quantity, false);
            } else {
                s.buyNow(goodsId, quantity);
            }
        }));
}

void PaintDetailBuying::addToCart(int goodsId, int quantity, bool countOnBadge) {
    QivStartBlock started;
    if (countOnBadge) started = base::bind(host_, &PaintDetailHost::onPushing);
    CartModel::cart_addWithKey(
        DataStore::curMemberKey(), goodsId, quantity, std::move(started),
        base::bind(host_,
                   [countOnBadge](PaintDetailHost& h, const std::string&) {
                       if (countOnBadge) {
                           h.onPushed();
                           h.addedToCart();
                       }
                       h.showText("加入成功");
                   }),
        base::bind(host_, [countOnBadge](PaintDetailHost& h, const base::Error& error) {
            if (countOnBadge) h.onPushed();
            h.showText(error.message());
        }));
}

void PaintDetailBuying::buyNow(int goodsId, int quantity) {
    // A second tap while the first step is out would push a second confirmation.
    if (buyingNow_) return;
    buyingNow_ = true;
    const auto cartLine = CartModel::cartIdPair(goodsId, quantity);
    CartModel::buy_step1WithKey(
        DataStore::curMemberKey(), 0, cartLine, {},
        base::bind(weak_from_this(),
                   [cartLine](PaintDetailBuying& s, const OrderModelPtr& preview) {
                       s.buyingNow_ = false;
                       s.openOrderConfirmation(preview, cartLine);
                   }),
        base::bind(weak_from_this(), [](PaintDetailBuying& s, const base::Error& error) {
            s.buyingNow_ = false;
            if (auto window = ui::Application::sharedApplication().keyWindow()) {
                HUDHelper::addHUDInView(window, error.message(), 1.5);
            }
        }));
}

void PaintDetailBuying::openOrderConfirmation(const OrderModelPtr& preview, const std::string& totalString) {
    auto host = host_.lock();
    if (!host) return;
    firmOrderVc_ = ScreenDirectory::shared().orderConfirmation(preview, totalString, 0);
    if (!firmOrderVc_) return;
    firmOrderVc_->setHidesBottomBarWhenPushed(true);
    host->pushScreen(firmOrderVc_);
}

void PaintDetailBuying::videoButtonClicked() {
    auto host = host_.lock();
    if (!host || !host->requireLogin()) return;
    if (goods_->is_buy != 0) {
        if (!goods_->goods_realUrl.empty()) openVideoWityUrl(goods_->goods_realUrl);
        return;
    }
    if (auto checkout = ScreenDirectory::shared().videoCheckout(goods_)) host->pushScreen(checkout);
}

void PaintDetailBuying::openVideoWityUrl(const std::string& url) {
    auto window = ui::Application::sharedApplication().keyWindow();
    if (!window || !window->rootViewController()) return;
    if (auto player = ScreenDirectory::shared().videoBrowser(url)) {
        window->rootViewController()->presentViewController(player, true);
    }
}
