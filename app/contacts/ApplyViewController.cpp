#include "app/contacts/ApplyViewController.hpp"

#include "app/model/MemberModel.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/ui/TableView.hpp"

namespace {

struct Shared {
    std::shared_ptr<ApplyViewController> instance;
    Shared() {
        base::registerTestReset("ApplyViewController", [this] { instance.reset(); });
    }
};

}  // namespace

std::shared_ptr<ApplyViewController> ApplyViewController::shareController() {
    static Shared shared;
    auto& instance = shared.instance;
    if (!instance) {
        instance = std::make_shared<ApplyViewController>();
        instance->initWithStyle(ui::TableViewStyle::Plain);
        // Before the list exists there is nothing to drop, so observing from here on is enough.
        base::NotificationCenter::defaultCenter().addObserver(
            instance, std::string(MemberModel::kChatLoginWillStartNotification),
            base::bind(instance, [](ApplyViewController& list, const base::Notification&) { list.clear(); }));
    }
    return instance;
}

void ApplyViewController::clear() {
    dataSource.clear();
    // A table not made yet shows the empty list when it first loads.
    if (isViewLoaded()) tableView()->reloadData();
}

int ApplyViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dataSource.size());
}
