/*
 * Declares the view for a list of articles, with a height rule that needs no view and two
 * callbacks through which its owner hears of clicks.
 */
#pragma once
// The home page's bulletin section: a title row over one 45-point row per
// bulletin.

#include <memory>

#include "app/model/ArticleModel.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

class QivNoticeListView : public ui::View {
public:
    static constexpr double kRowHeight = 45;
    static constexpr double kChromeHeight = 56;
    static constexpr int kNoticeButtonTag = 19999;
    // Static, so the height can be had from the list before a view exists: three bulletins give 45
    // * 3 + 56 = 191 points, and an empty list still gives the 56 points of chrome.
    static double heightForCellWithData(const ArticleModelList& articles) {
        return kRowHeight * static_cast<double>(articles.size()) + kChromeHeight;
    }

    void initWithFrame(const gfx::Rect& frame) override;

    // Rebuilds the rows; an empty list keeps the bulletins tapped rows gave.
    void loadlCellData(const ArticleModelList& articles);
    void onClickHeader();
    void onClickNotice(ui::Button& button);

    base::Callback<void(const ArticleModelPtr& article)> onClickNoticeCallBack;
    base::Callback<void(const ArticleModelList& articles)> onClickHeaderCallBack;

    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
    const std::shared_ptr<ui::Button>& headerBtn() const { return headerBtn_; }
    // A reference to the member, not a copy: it follows later changes of the list and must not be
    // used after the view is gone.
    const ArticleModelList& articleList() const { return articleList_; }

private:
    std::shared_ptr<ui::Label> noticeTitleLabel_;
    std::shared_ptr<ui::ImageView> iconRightImg_;
    std::shared_ptr<ui::Button> headerBtn_;
    std::shared_ptr<ui::View> contentView_;
    ArticleModelList articleList_;
    ArticleModelPtr articleModel_;
};
