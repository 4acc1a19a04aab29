#pragma once
// The city list of the goods search: cities grouped under their initial (the
// hot cities first), a section index down the right edge whose touched entry
// shows large in the middle for a moment, and a tap that hands the city to the
// delegate.

#include <memory>
#include <string>
#include <vector>

#include "app/model/AreaModel.hpp"
#include "app/model/CapCitiesGroup.hpp"
#include "platform/ui/ProgressHUD.hpp"
#include "platform/ui/TableView.hpp"

class AreaSelectDelegate {
public:
    virtual ~AreaSelectDelegate() = default;
    virtual void getCityAreaModel(const AreaModelPtr& area) = 0;
};

class QivAreaView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 50;
    // How long a touched index entry shows.
    static constexpr double kIndexHintSeconds = 0.4;

    void initWithFrame(const gfx::Rect& frame) override;

    const std::vector<CapCitiesGroupPtr>& tableArray() const { return tableArray_; }
    // Keeps the groups in the order given and rebuilds the index from their heads.
    void setTableArray(const std::vector<CapCitiesGroupPtr>& groups);
    const std::vector<std::string>& sectionHeadsKeys() const { return sectionHeadsKeys_; }
    const std::shared_ptr<ui::TableView>& tv() const { return tv_; }
    // The touched index entry, while it shows.
    const std::shared_ptr<ui::ProgressHUD>& hud() const { return hud_; }
    void setDelegate(std::weak_ptr<AreaSelectDelegate> delegate) { delegate_ = std::move(delegate); }

    int numberOfSectionsInTableView(ui::TableView&) override { return static_cast<int>(tableArray_.size()); }
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<std::string> tableView_titleForHeaderInSection(ui::TableView&, int section) override;
    std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView&) override { return sectionHeadsKeys_; }
    int tableView_sectionForSectionIndexTitle(ui::TableView&, const std::string& title, int index) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return kRowHeight;
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

private:
    std::vector<CapCitiesGroupPtr> tableArray_;
    std::vector<std::string> sectionHeadsKeys_;
    std::shared_ptr<ui::TableView> tv_;
    std::shared_ptr<ui::ProgressHUD> hud_;
    std::weak_ptr<AreaSelectDelegate> delegate_;
};
