#include "app/model/DataStore.hpp"

#include <array>
#include <string_view>

#include "app/QivCore/QivFunction.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/Keychain.hpp"
#include "platform/base/Log.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/base/UserDefaults.hpp"

namespace {

constexpr std::string_view kCurMember = "curMember";
constexpr std::string_view kClientId = "clientId";
// The credential store's entry: one JSON text, so the key, the chat password and
// the number of the member they belong to are written in one go.
constexpr std::string_view kCredentials = "curMember";
constexpr std::string_view kCredentialsMemberId = "member_id";

// Fields that go to the credential store instead of the defaults.
constexpr std::array<std::string_view, 2> kSecretFields = {"key", "HX_userPwd"};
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

// The member kept in memory: absent until first read, then the stored member or null.
struct Session {
    std::optional<MemberModelPtr> member;

    Session() {
        base::registerTestReset("DataStore", [] { DataStore::reload(); });
    }
};

Session& session() {
    static Session s;
    return s;
}

// The stored member, or null when nothing consistent is stored. A session cut off
// between its two writes (no credentials, or another member's) is signed out and
// its remains are removed.
MemberModelPtr readStored() {
    auto stored = base::UserDefaults::standard().dictionaryForKey(kCurMember);
    auto& keychain = base::Keychain::standard();
    auto credentialsText = keychain.get(kCredentials);
    if (!stored) {
        if (credentialsText) keychain.remove(kCredentials);
        return nullptr;
    }
    auto credentials = base::Value::parse(credentialsText.value_or(""), nullptr, /*allow_exceptions=*/false);
    auto memberIdIn = [](const base::Value& dict) -> std::optional<long long> {
        auto id = dict.is_object() ? dict.find(kCredentialsMemberId) : dict.end();
        if (id == dict.end()) return std::nullopt;
        return record::integerFrom(*id);
    };
    auto owner = memberIdIn(credentials);
    if (!owner || *owner != memberIdIn(*stored).value_or(0)) {
        base::logWarning("the stored session was cut off while it was written; signing out");
        DataStore::removeCurMember();
        return nullptr;
    }
    for (auto field : kSecretFields) {
        auto secret = credentials.find(field);
        if (secret != credentials.end() && secret->is_string()) (*stored)[std::string(field)] = *secret;
    }
    return makeRecord<MemberModel>(*stored);
}

const MemberModelPtr& current() {
    auto& s = session();
    if (!s.member) s.member = readStored();
    return *s.member;
}

}  // namespace

MemberModelPtr DataStore::getCurMember() {
    const auto& member = current();
    return member ? std::make_shared<MemberModel>(*member) : nullptr;
}

void DataStore::setCurMember(const MemberModelPtr& member) {
    if (!member) {
        removeCurMember();
        return;
    }
    base::Value dict = QivFunction::getObjectData(*member);
    dropPasswords(dict);
    base::Value credentials = base::Value::object();
    credentials[std::string(kCredentialsMemberId)] = member->member_id;
    for (auto field : kSecretFields) {
        auto secret = dict.find(field);
        if (secret == dict.end()) continue;
        credentials[std::string(field)] = std::move(*secret);
        dict.erase(secret);
    }
    // What a later launch reads back, passwords gone, is what is kept now.
    session().member = makeRecord<MemberModel>([&] {
        base::Value kept = dict;
        kept.update(credentials);
        return kept;
    }());

    const auto credentialsText = credentials.dump(-1, ' ', false, base::Value::error_handler_t::replace);
    if (!base::Keychain::standard().set(kCredentials, credentialsText)) {
        base::logError("the credential store refused the member's session");
    }
    auto& defaults = base::UserDefaults::standard();
    defaults.setObject(std::move(dict), kCurMember);
    if (!defaults.synchronize()) base::logError("the signed-in member could not be written to disk");

    auto clientId = getClientID();
    if (!member->key.empty() && clientId) MemberModel::update_cidWithKey(member->key, *clientId, {}, {}, {});
}

void DataStore::removeCurMember() {
    session().member = MemberModelPtr();
    auto& defaults = base::UserDefaults::standard();
    defaults.removeObjectForKey(kCurMember);
    defaults.synchronize();
    base::Keychain::standard().remove(kCredentials);
}

bool DataStore::isLogin() {
    const auto& member = current();
    return member && member->member_id > 0;
}

std::string DataStore::curMemberKey() { return isLogin() ? current()->key : std::string(); }

int DataStore::curMemberId() { return isLogin() ? current()->member_id : 0; }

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

void DataStore::reload() { session().member.reset(); }
