#pragma once
// The profile's city picker: every city the server knows, hot cities first,
// then one section per initial letter. A tap checks a row; "确定" hands the
// checked city back (none when no row was tapped) and pops.

#include <memory>
#include <vector>

#include "app/model/CapCitiesGroup.hpp"
#include "app/model/ModelForward.hpp"
#include "app/widgets/QivConfirmBarButton.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class QivCityViewControllerDelegate {
public:
    virtual ~QivCityViewControllerDelegate() = default;
    virtual void cityConfirm(const AreaModelPtr& city) = 0;
};

class QivCityViewController : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 30;

    void viewDidLoad() override;
    void confirmClicked();
    void backButtonClicked();

    int numberOfSectionsInTableView(ui::TableView&) override { return static_cast<int>(cityArray.size()); }
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView&) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return kRowHeight;
    }
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView&, int) override { return 20; }
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView&, int section) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

    std::vector<CapCitiesGroupPtr> cityArray;
    std::shared_ptr<ui::TableView> tableView;
    std::weak_ptr<QivCityViewControllerDelegate> delegate;
    AreaModelPtr selectedCity;
    int check_section = 0;
    int indexRow = 0;
    QivConfirmBarButton confirmButton;

private:
    void loadCities();
    AreaModelPtr cityAt(const ui::IndexPath& indexPath) const;
};
