#pragma once
// "添加好友": finding members to follow. Key words typed in the navigation bar's
// field go to the server when editing ends, and the members it finds are
// listed with a follow button each; a row opens the member's page. The
// scanner button reads a member's QR card. The list searches again whenever
// "refleshAddressListView" is posted.

#include <memory>
#include <string>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "platform/media/QRReaderController.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"

class CusButton;
class CusSearchView;
namespace ui {
class BarButtonItem;
}

class QivAddFriendsViewController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::TextFieldDelegate,
                                    public media::QRReaderDelegate {
public:
    static constexpr double kRowHeight = 58;
    static constexpr const char* kSearchAgainNotification = "refleshAddressListView";

    ~QivAddFriendsViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void loadingData();
    std::shared_ptr<ui::BarButtonItem> rightButton();
    void scanClicked();
    void addButtonClicked(CusButton& button);
    void closeKeyBoard();

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataArray.size()); }
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return kRowHeight;
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    // Editing may always end: the search runs when it does.
    bool textFieldShouldEndEditing(ui::TextField&) override { return true; }
    void textFieldDidEndEditing(ui::TextField& field) override;
    void readerController_didReadSymbols(media::QRReaderController& reader, const std::vector<media::Symbol>& symbols,
                                         const std::shared_ptr<gfx::Image>& image) override;

    std::shared_ptr<ui::TableView> mTableView;
    std::vector<MemberModelPtr> dataArray;
    std::string keywords;
    // Made each time the screen comes into view, in the navigation bar.
    std::shared_ptr<CusSearchView> searchView;

private:
    void didFind(const std::vector<MemberModelPtr>& members);
    void loadingFinish();
};
