#pragma once
// The base of the screens that choose several records out of a list in
// letter sections: the records come from a delegate, are filed by a string a
// hook gives for each and ordered within a section by another hook; the bar
// button switches the table into choosing and hands the chosen records, in
// the order they were chosen, to the delegate. Screens built on it replace the
// loading, the cells, the bookkeeping and the last step as they need.

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/IndexedCollation.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class IMChooseViewController;

class IMChooseViewDelegate {
public:
    virtual ~IMChooseViewDelegate() = default;
    // The records to list; none unless overridden.
    virtual std::optional<std::vector<std::any>> viewControllerLoadDataSource(IMChooseViewController&) {
        return std::nullopt;
    }
    // False keeps the screen open with the choice as it is; none closes it.
    virtual std::optional<bool> viewController_didFinishSelectedSources(IMChooseViewController&,
                                                                        const std::vector<std::any>&) {
        return std::nullopt;
    }
};

class IMChooseViewController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
public:
    using Record = std::any;
    static constexpr double kRowHeight = 50;

    void viewDidLoad() override;

    std::weak_ptr<IMChooseViewDelegate> delegate;
    // The list, made on first use.
    const std::shared_ptr<ui::TableView>& tableView();
    // Sections in the collation's order, each a list of records.
    std::vector<std::vector<Record>> dataSource;
    std::vector<std::string> sectionTitles;
    // The chosen rows, in the order they were chosen.
    std::vector<ui::IndexPath> selectedIndexPaths;
    const ui::IndexedCollation* indexCollation = nullptr;

    // Starts in choosing mode; the bar button then finishes at once.
    bool defaultEditing = false;
    // Every section gets a header and an index entry, empty ones too.
    bool showAllIndex = false;
    // The text a record is filed by; without it nothing is listed.
    base::Callback<std::string(const Record&)> objectComparisonStringBlock;
    // Orders the records of one section ("comes before").
    base::Callback<bool(const Record&, const Record&)> comparisonObjectSelector;

    base::Callback<void(IMChooseViewController&)> viewDidLoadBlock;
    base::Callback<std::shared_ptr<ui::TableViewCell>(ui::TableView&, const ui::IndexPath&)> cellForRowAtIndexPath;
    base::Callback<double(const Record&)> heightForRowAtIndexPathCompletion;
    base::Callback<void(const Record&)> didSelectRowAtIndexPathCompletion;

    // New sections for `records`; refills sectionTitles.
    std::vector<std::vector<Record>> sortRecords(const std::vector<Record>& records);
    // The collation's section of the text, or -1 for none or an empty text.
    int sectionForString(const std::optional<std::string>& text) const;
    virtual void loadDataSource();
    virtual void chooseAction(ui::Button& sender);
    virtual void doneAction();

    // ui::TableViewDataSource
    int numberOfSectionsInTableView(ui::TableView&) override;
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    bool tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return true; }
    std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView&) override;
    int tableView_sectionForSectionIndexTitle(ui::TableView&, const std::string& title, int index) override;
    // ui::TableViewDelegate
    ui::TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(ui::TableView&,
                                                                          const ui::IndexPath&) override {
        return ui::TableViewCellEditingStyle::InsertDelete;
    }
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& table, int section) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    void tableView_didDeselectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

protected:
    bool sectionShows(int section) const;
    const Record* recordAt(const ui::IndexPath& indexPath) const;

private:
    std::shared_ptr<ui::TableView> tableView_;
};
