#pragma once
// A page of an exhibition pager: a column of full-width banners, one section
// each with a thin grey strip below, loaded once when the page's view loads.
// Subclasses say what the rows are, how they load and what a tap opens.

#include <cstddef>
#include <memory>
#include <string>

#include "app/catalogue/QivExhibitionFilters.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class QivBannerListPage : public ui::ViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public QivExhibitionFilters {
public:
    static constexpr double kTableTop = 13;
    // Below the table: the tab strip, the header bar and the bars of the screen.
    static constexpr double kHeightReserve = 36 + 13 + 64 + 46;
    static constexpr double kFooterHeight = 6;
    static constexpr gfx::Color kFooterColor{0.93, 0.93, 0.94};
    static constexpr double kBannerAspect = 0.652;

    // A banner's height on a screen of that width, as the rows use it.
    static double rowHeightForWidth(double screenWidth) {
        return static_cast<float>(screenWidth * kBannerAspect);
    }

    void viewDidLoad() override;

    int numberOfSectionsInTableView(ui::TableView&) override { return static_cast<int>(rowCount()); }
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableView_heightForFooterInSection(ui::TableView&, int) override { return kFooterHeight; }
    std::shared_ptr<ui::View> tableView_viewForFooterInSection(ui::TableView&, int) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::shared_ptr<ui::TableView> tableView;

protected:
    virtual std::size_t rowCount() const = 0;
    virtual std::string bannerAt(std::size_t row) const = 0;
    virtual void openRow(std::size_t row) = 0;
    // Runs once, after the table is built.
    virtual void loadRows() = 0;
    // Opens a screen above the pager, without the bottom bar.
    void push(const std::shared_ptr<ui::ViewController>& screen);

private:
    void createTableView();
};
