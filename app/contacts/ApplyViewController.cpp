#include "app/contacts/ApplyViewController.hpp"

#include "app/contacts/ContactsCommon.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/base/UserDefaults.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"
#include "platform/ui/TableView.hpp"

namespace {

// Where a chat user's requests are kept between runs.
std::string storeKey(const std::string& user) { return "ApplyRequests_" + user; }

bool sameRequest(const base::Value& a, const base::Value& b) {
    for (const char* key : {"username", "applyStyle", "groupId"}) {
        if (a.value(key, base::Value()) != b.value(key, base::Value())) return false;
    }
    return true;
}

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

void ApplyViewController::loadDataSourceFromLocalDB() {
    dataSource.clear();
    std::string user = signedInChatUser();
    if (!user.empty()) {
        auto stored = base::UserDefaults::standard().arrayForKey(storeKey(user));
        if (stored) dataSource.assign(stored->begin(), stored->end());
    }
    if (isViewLoaded()) tableView()->reloadData();
}

void ApplyViewController::addNewApply(base::Value request) {
    if (!request.is_object()) return;
    std::erase_if(dataSource, [&](const base::Value& kept) { return sameRequest(kept, request); });
    dataSource.push_back(std::move(request));
    if (std::string user = signedInChatUser(); !user.empty()) {
        base::UserDefaults::standard().setObject(base::Value(dataSource), storeKey(user));
    }
    if (isViewLoaded()) tableView()->reloadData();
}

int ApplyViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dataSource.size());
}
