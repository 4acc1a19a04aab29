#pragma once
// The VR exhibitions of one tab of the VR pager, as banners; a banner opens
// the exhibition's web page. Opened from a home entry (`intoHome` 1) the page
// asks for its type; opened any other way it has nothing it could show (the
// exhibitions search finds no VR pages) and stays empty.

#include "app/catalogue/QivBannerListPage.hpp"
#include "app/model/VrExhibitionModel.hpp"

class QivVrListPage : public QivBannerListPage {
public:
    explicit QivVrListPage(int type) : type_(type) {}

    int type() const { return type_; }

    // The rows; whatever is handed in is dropped when the table is built.
    VrExhibitionModelList goodList;

protected:
    std::size_t rowCount() const override { return goodList.size(); }
    std::string bannerAt(std::size_t row) const override { return goodList[row]->vrexhibition_banner; }
    void openRow(std::size_t row) override;
    void loadRows() override;

private:
    int type_;
};
