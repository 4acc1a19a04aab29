#pragma once
// The goods section of the goods detail, under the action bar: name and
// price, the facts of the category, the presale countdown and the buying
// buttons, and for goods opened from a video list the strip of video frames.
// Nothing can be bought while the presale countdown runs.

#include <memory>
#include <string>

#include "app/catalogue/PaintDetailHost.hpp"
#include "app/catalogue/PresaleCountdown.hpp"
#include "app/model/GoodsModel.hpp"
#include "platform/base/RunLoop.hpp"

namespace ui {
class Label;
class ScrollView;
class View;
class ViewController;
}  // namespace ui
class myButton;

class PaintDetailBuying : public std::enable_shared_from_this<PaintDetailBuying> {
  public:
    enum Category { kPainting = 0, kVideo = 1, kOriginal = 2 };
    static constexpr int kSectionTag = 113;
    static constexpr int kBuyNowTag = 300;
    static constexpr int kAddToCartTag = 301;
    static constexpr int kCountdownTag = 555;
    static constexpr double kVideoFramesHeight = 300;
    // Each video frame is this wide, and the strip's content runs this far past the last.
    static constexpr double kVideoFrameWidth = 432;
    static constexpr double kVideoFramesTrail = 92;
    // The presale state once the goods may be bought.
    static constexpr int kPresaleOver = 5;

    struct Shown {
        int categoryType = kPainting;
        int isVedio = 0;
        int intoHome = 0;
    };

    explicit PaintDetailBuying(std::weak_ptr<PaintDetailHost> host) : host_(std::move(host)) {}
    ~PaintDetailBuying();

    // The record shown and bought, each time one is loaded.
    void setGoods(const GoodsModelPtr& goods) { goods_ = goods; }
    // Builds the section of `shown` from `top` of the header; answers where the introduction starts.
    double build(ui::View& header, const Shown& shown, double top, double width);

    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::ScrollView>& videoFrames() const { return videoFrames_; }
    bool presaleOver() const { return timeOut_ == kPresaleOver; }
    bool countdownRunning() const { return countdownTimer_.isValid(); }
    // A purchase's first step is out: buying at once waits for it.
    bool buyingNow() const { return buyingNow_; }

  private:
    void startCountdown();
    void timerFireMethod();
    void endCountdown();
    bool refusedDuringPresale();

    void paintingButtonClicked(myButton& button);
    void originalButtonClicked(myButton& button);
    void videoButtonClicked();
    void addToCart(int goodsId, int quantity, bool countOnBadge);
    void buyNow(int goodsId, int quantity);
    void openOrderConfirmation(const OrderModelPtr& preview, const std::string& totalString);
    void openVideoWityUrl(const std::string& url);

    std::weak_ptr<PaintDetailHost> host_;
    Shown shown_;
    GoodsModelPtr goods_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::ScrollView> videoFrames_;
    std::shared_ptr<ui::ViewController> firmOrderVc_;
    PresaleCountdown countdown_;
    int timeOut_ = 0;
    base::Timer countdownTimer_;
    bool buyingNow_ = false;
};
