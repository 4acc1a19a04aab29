#pragma once
// The goods detail's action bar under the pictures: forward into the art
// circle, share, praise, dislike and favorite, each with its counter. None of
// them needs a signed-in member first: without one the request goes without a
// key and the server's refusal is what the member reads.

#include <memory>

#include "app/catalogue/PaintDetailHost.hpp"
#include "app/model/GoodsModel.hpp"
#include "platform/ui/AlertView.hpp"

namespace ui {
class Label;
class View;
}  // namespace ui
class myButton;

class PaintDetailActionBar : public std::enable_shared_from_this<PaintDetailActionBar>,
                             public ui::AlertViewDelegate {
  public:
    static constexpr int kTag = 112;
    static constexpr double kHeight = 50;
    enum Action { kForward = 0, kShare, kPraise, kDislike, kFavorite, kActionCount };

    explicit PaintDetailActionBar(std::weak_ptr<PaintDetailHost> host) : host_(std::move(host)) {}

    // A newly loaded record: its counts and its favorite state.
    void setGoods(const GoodsModelPtr& goods);
    // The bar, at `top` of the header, in place of any earlier one.
    void build(ui::View& header, double top, double width);

    // The counter under button `index` (an Action), or none before the bar is built.
    std::shared_ptr<ui::Label> counter(int index) const;
    std::shared_ptr<myButton> button(int index) const;

    // The counters: forward, share, praise, dislike, favorite.
    std::shared_ptr<ui::Label> zhuanfaLabel;
    std::shared_ptr<ui::Label> shareLabel;
    std::shared_ptr<ui::Label> zanLabel;
    std::shared_ptr<ui::Label> caiLabel;
    std::shared_ptr<ui::Label> favoriteLabel;

    // ui::AlertViewDelegate: the forward confirmation.
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;

  private:
    void buttonClicked(myButton& button);
    void forwardConfirmed();
    void praiseOrDislike(bool praise);
    void favoriteClicked();
    void showFavorite();
    void share();

    std::weak_ptr<PaintDetailHost> host_;
    GoodsModelPtr goods_;
    std::shared_ptr<ui::View> bar_;
    // The favorite state shown; it goes back when its request fails.
    bool favorite_ = false;
};
