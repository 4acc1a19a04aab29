#pragma once
// A member's video works, "视频系列": the video goods the member has
// published as a two-column waterfall of goods tiles, paged from the server;
// a tile opens the goods detail of a video. Opened with the member's number
// from the member pages.
//
// QivUserVideoListViewController is its older twin, "%@的影像" with the
// member's nick, which no screen opens.

#include <string>

#include "app/catalogue/QivMemberWorksGrid.hpp"
#include "app/catalogue/QivPaintDetailViewController.hpp"

class QivZsVideosListViewController : public QivMemberWorksGrid {
public:
    QivZsVideosListViewController() : QivMemberWorksGrid(Series{"视频系列", "加载中", QivPaintDetailViewController::kVideo, 1, false}) {}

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

    const std::string& nick() const { return nick_; }

private:
    std::string nick_;
};
