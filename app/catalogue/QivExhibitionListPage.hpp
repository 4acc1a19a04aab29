#pragma once
// The exhibitions of one tab of an exhibition pager, as banners; a banner
// opens the exhibition's preface. Public pages list the marketplace's
// exhibitions (or, opened from the search, the search's); member pages list
// one member's. The two server lists number current and past the opposite way
// round, so each page names the type its own list speaks.

#include <cstdint>

#include "app/catalogue/QivBannerListPage.hpp"
#include "app/model/ActivityModel.hpp"

class QivExhibitionListPage : public QivBannerListPage {
public:
    enum class Family { Public, Member };
    enum class Tab { Current, Past };

    QivExhibitionListPage(Family family, Tab tab) : family_(family), tab_(tab) {}

    // The type this page's list asks for.
    int type() const;
    Family family() const { return family_; }
    Tab tab() const { return tab_; }

    // The rows: one exhibition each.
    ActivityModelList goodList;
    // Member pages: the member whose exhibitions are listed.
    std::int32_t member_id = 0;
    // The page of the exhibitions search last asked for.
    std::int32_t collectionPage = 1;

    // Asks the page's list once.
    void ExhibitionData();
    // Opened from the search: the search's first page, this tab's exhibitions.
    void headerRefresh();
    // The search's page `collectionPage`.
    void download();

protected:
    std::size_t rowCount() const override { return goodList.size(); }
    std::string bannerAt(std::size_t row) const override { return goodList[row]->activity_banner; }
    void openRow(std::size_t row) override;
    void loadRows() override;

private:
    void showRows(const ActivityModelList& rows);

    Family family_;
    Tab tab_;
};
