#pragma once
// The region picker: provinces, then the cities of one, then the districts of
// one city, each step a pushed list loaded from "area_list". Tapping a
// district hands province, city and district to the address editor lower on
// the stack and returns to it; leaving a step by its back button hands nothing.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class AddressRegionStep : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    void viewDidLoad() override;

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(array.size()); }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return 44;
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void buttonClickEvent();

    std::shared_ptr<ui::TableView> tableView;
    // The grey bar over the list, with its own back arrow and the step's title.
    std::shared_ptr<ui::View> headerView;
    std::shared_ptr<ui::Button> headerBackButton;
    std::shared_ptr<ui::Label> headerTitleLabel;
    // The regions of the step, in the server's order.
    std::vector<AddressModelPtr> array;

protected:
    virtual std::string stepTitle() const = 0;
    virtual bool showsSeparators() const { return false; }
    virtual void picked(const AddressModelPtr& region) = 0;
    // Asks the children of `parentId`; a step popped before they come is not filled.
    void loadChildren(int parentId);

private:
    void arrived(const std::vector<AddressModelPtr>& regions);
};

class AddressProvinceViewController : public AddressRegionStep {
public:
    // Builds the step and asks for the provinces.
    void init() override;

protected:
    std::string stepTitle() const override { return "选择省"; }
    bool showsSeparators() const override { return true; }
    void picked(const AddressModelPtr& region) override;
};

class AddressCityViewController : public AddressRegionStep {
public:
    // Keeps the province and asks for its cities.
    void setProvinceModel(const AddressModelPtr& province);
    const AddressModelPtr& provinceModel() const { return provinceModel_; }

protected:
    std::string stepTitle() const override { return "选择市"; }
    void picked(const AddressModelPtr& region) override;

private:
    AddressModelPtr provinceModel_;
};

class AddressDistrictViewController : public AddressRegionStep {
public:
    // The province only: set it first.
    void setProvinceModel(const AddressModelPtr& province) { provinceModel_ = province; }
    // Keeps the city and asks for its districts.
    void setCityModel(const AddressModelPtr& city);
    const AddressModelPtr& provinceModel() const { return provinceModel_; }
    const AddressModelPtr& cityModel() const { return cityModel_; }

protected:
    std::string stepTitle() const override { return "选择区"; }
    void picked(const AddressModelPtr& region) override;

private:
    AddressModelPtr provinceModel_;
    AddressModelPtr cityModel_;
};
