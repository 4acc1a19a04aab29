#include "app/foundation/DataStore.hpp"

#include <array>
#include <string_view>

#include "app/foundation/QivFunction.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/Keychain.hpp"
#include "platform/base/Log.hpp"
#include "platform/base/UserDefaults.hpp"

namespace {

constexpr std::string_view kCurMember = "curMember";
constexpr std::string_view kClientId = "clientId";

// Fields that go to the credential store instead of the defaults, by account.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kSecretFields = {{
    {"key", "curMember.key"},
    {"HX_userPwd", "curMember.HX_userPwd"},
}};
// Fields that are kept nowhere.
constexpr std::array<std::string_view, 2> kNeverStored = {"member_passwd", "member_paypwd"};

// Drops the passwords wherever they stand, nested members included.
void dropPasswords(base::Value& v) {
    if (v.is_object()) {
        for (auto name : kNeverStored) v.erase(std::string(name));
        for (auto& [k, child] : v.items()) dropPasswords(child);
    } else if (v.is_array()) {
        for (auto& child : v) dropPasswords(child);
    }
}

}  // namespace

MemberModelPtr DataStore::getCurMember() {
    auto stored = base::UserDefaults::standard().dictionaryForKey(kCurMember);
    if (!stored) return nullptr;
    for (auto [field, account] : kSecretFields) {
        if (auto secret = base::Keychain::standard().get(account)) (*stored)[std::string(field)] = *secret;
    }
    return makeRecord<MemberModel>(*stored);
}

void DataStore::setCurMember(const MemberModelPtr& member) {
    if (!member) {
        removeCurMember();
        return;
    }
    base::Value dict = QivFunction::getObjectData(*member);
    auto& keychain = base::Keychain::standard();
    for (auto [field, account] : kSecretFields) {
        std::string secret = dict.value(std::string(field), std::string());
        dict.erase(std::string(field));
        bool stored = secret.empty() ? (keychain.remove(account), true) : keychain.set(account, secret);
        if (!stored) base::logError("the credential store refused the member's " + std::string(field));
    }
    dropPasswords(dict);
    auto& defaults = base::UserDefaults::standard();
    defaults.setObject(std::move(dict), kCurMember);
    if (!defaults.synchronize()) base::logError("the signed-in member could not be written to disk");

    auto clientId = getClientID();
    if (!member->key.empty() && clientId) {
        MemberModel::update_cidWithKey(member->key, *clientId, [] {}, [](const std::string&) {},
                                       [](const base::Error&) {});
    }
}

void DataStore::removeCurMember() {
    auto& defaults = base::UserDefaults::standard();
    defaults.removeObjectForKey(kCurMember);
    defaults.synchronize();
    for (auto [field, account] : kSecretFields) base::Keychain::standard().remove(account);
}

bool DataStore::isLogin() {
    auto member = getCurMember();
    return member && member->member_id > 0;
}

void DataStore::setClientIDWithid(const std::string& clientId) {
    if (clientId.empty()) return;
    auto& defaults = base::UserDefaults::standard();
    defaults.setObject(clientId, kClientId);
    defaults.synchronize();
}

std::optional<std::string> DataStore::getClientID() {
    auto value = base::UserDefaults::standard().objectForKey(kClientId);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}
