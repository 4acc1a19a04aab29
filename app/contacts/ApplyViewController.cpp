#include "app/contacts/ApplyViewController.hpp"

#include "app/model/MemberModel.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/TableView.hpp"

namespace {

std::shared_ptr<ApplyViewController>& sharedInstance() {
    static std::shared_ptr<ApplyViewController> instance;
    return instance;
}

}  // namespace

std::shared_ptr<ApplyViewController> ApplyViewController::shareController() {
    auto& instance = sharedInstance();
    if (!instance) {
        instance = std::make_shared<ApplyViewController>();
        instance->initWithStyle(ui::TableViewStyle::Plain);
        // Before the list exists there is nothing to drop, so observing from here on is enough.
        std::weak_ptr<ApplyViewController> weak = instance;
        base::NotificationCenter::defaultCenter().addObserver(
            instance, std::string(MemberModel::kChatLoginWillStartNotification), [weak](const base::Notification&) {
                if (auto list = weak.lock()) list->clear();
            });
    }
    return instance;
}

void ApplyViewController::resetShared() { sharedInstance().reset(); }

void ApplyViewController::clear() {
    dataSource.clear();
    // A table not made yet shows the empty list when it first loads.
    if (isViewLoaded()) tableView()->reloadData();
}

int ApplyViewController::tableView_numberOfRowsInSection(ui::TableView& tableView, int section) {
    (void)tableView;
    (void)section;
    return static_cast<int>(dataSource.size());
}
