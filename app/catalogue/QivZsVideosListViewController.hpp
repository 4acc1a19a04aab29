#pragma once
// A member's video works, "视频系列": the video goods the member has
// published as a two-column waterfall of goods tiles, paged from the server;
// a tile opens the goods detail of a video. Opened with the member's number
// from the member pages.
//
// QivUserVideoListViewController is its older twin, "%@的影像" with the
// member's nick, which no screen opens.

#include <optional>
#include <string>

#include "app/catalogue/QivMemberWorksGrid.hpp"
#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/catalogue/QivUnbuiltFilterBar.hpp"
#include "app/widgets/ImageWaterView.hpp"
#include "platform/ui/ImageView.hpp"

class QivZsVideosListViewController : public QivMemberWorksGrid, public QivUnbuiltFilterBar {
public:
    QivZsVideosListViewController() : QivMemberWorksGrid(Series{"视频系列", "加载中", QivPaintDetailViewController::kVideo, 1, false}) {}

    // A class no opener sets and no page sends.
    std::optional<int> gc_id;
    // Declared for a top bar, title strip and dimming cover the list never
    // builds: its grid starts at the top of the view.
    std::shared_ptr<ui::View> navView;
    std::shared_ptr<ui::View> titleView_;
    std::shared_ptr<ui::ImageView> icomImg_;
    std::shared_ptr<ui::Label> lineLabel_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> priceBtn_;
    std::shared_ptr<ui::View> bgView;

protected:
    explicit QivZsVideosListViewController(Series series) : QivMemberWorksGrid(std::move(series)) {}
    void requestPage(int page, QivStartBlock start, QivListBlock<GoodsModel> done, QivFaileBlock failed) override;
};

class QivUserVideoListViewController : public QivZsVideosListViewController {
public:
    QivUserVideoListViewController() : QivZsVideosListViewController(Series{"", "加载中。。。", 0, 0, true}) {}

    void initWithNick(const std::string& nick, int memberId);
    void viewDidLoad() override;
    void backButtonClicked() { onClickBack(); }
    void onClickImage() {}

    // Declared and never set: the nick given at creation is kept apart (nick()).
    std::string userNick;
    // Declared for a waterfall the list never shows: the grid stands in for it.
    std::shared_ptr<ImageWaterView> waterView;

    const std::string& nick() const { return nick_; }

private:
    std::string nick_;
};
