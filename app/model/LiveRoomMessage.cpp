/*
 * Builds, sends and reads the messages of a live room's chat group, and keeps the list of people
 * seen there. Outgoing messages get their extension from roomStateExt or giftExt and leave through
 * sendAnnounced. Incoming ones go through read(), which checks the claimed sender first, then a
 * gift, then the room state, since each step relies on the one before. A Sender it yields can be
 * handed to noteSender, whose list nickFromList searches.
 */
#include "app/model/LiveRoomMessage.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivFunction.hpp"
#include "app/model/GiftCatalogue.hpp"
#include "app/model/GiftModel.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/Text.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

// Null both for a missing key and for a value that isn't text. The pointer looks into ext, so ext
// must outlive it unchanged.
const std::string* textAt(const base::Value& ext, const char* key) {
    auto it = ext.find(key);
    return it != ext.end() && it->is_string() ? it->template get_ptr<const std::string*>() : nullptr;
}

// A whole number sent as a number or as its decimal text (some clients send
// their numbers as texts); none for anything else.
std::optional<long long> wholeAt(const base::Value& ext, const char* key) {
    // "12" gives 12, while "12a", " 12", "+12", an empty text, a fraction such as 12.0 or a text
    // too large for long long gives none. The end check is what rejects "12a", as from_chars stops
    // at the first character it can't use.
    auto it = ext.find(key);
    if (it == ext.end()) return std::nullopt;
    if (it->is_number_integer()) return it->template get<long long>();
    if (!it->is_string()) return std::nullopt;
    const auto& text = it->template get_ref<const std::string&>();
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// A peer's name as the room shows it: without the characters no name shown
// to others holds (a direction override would draw its letters in another
// order, a line break would part the line).
std::string shownName(std::string_view name) {
    if (!base::text::hasControlCharacters(name)) return std::string(name);
    std::string shown;
    while (!name.empty()) {
        const std::string character = base::text::firstCharacter(name);
        // An empty character would shorten name by nothing, so without this break the loop would
        // never end.
        if (character.empty()) break;
        if (!base::text::hasControlCharacters(character)) shown += character;
        name.remove_prefix(character.size());
    }
    return shown;
}

}  // namespace

// HX_userName lets read() at the other end match the message to its sender; without it the reading
// has no Sender. The id goes as text, which wholeAt reads back.
base::Value LiveRoomMessage::roomStateExt(const MemberModel& member, const char* state) {
    base::Value ext = base::Value::object();
    ext["member_avatar"] = member.member_avatar;
    ext["fangjian_state"] = state;
    ext["member_nick"] = member.member_nick;
    ext["member_id"] = std::to_string(member.member_id);
    ext["HX_userName"] = member.HX_userName;
    return ext;
}

// For read() to accept it as a gift, the result must hold HX_userName, gift_HXname, gift_name and
// gift_per_coin.
base::Value LiveRoomMessage::giftExt(const GiftModel& gift) { return QivFunction::getObjectData(gift); }

// Member 42 at second 1700000000 gives "42_1700000000"; two combos begun by one member within the
// same second share a hash.
std::string LiveRoomMessage::lianfaHash(int memberId, std::int64_t seconds) {
    return std::to_string(memberId) + "_" + std::to_string(seconds);
}

im::ImMessagePtr LiveRoomMessage::sendAnnounced(const std::string& groupId, const std::string& text,
                                                const base::Value& ext) {
    auto& chat = im::ImClient::shared().chatManager();
    auto message = chat.buildMessage(groupId, {im::ImMessageBody::makeText(text)}, im::ImMessageType::GroupChat,
                                     false, ext);
    // Set before insertMessage, so that the message is already marked when it is stored.
    message->deliveryState = im::ImDeliveryState::Delivered;
    chat.insertMessage(message);
    return chat.sendMessage(message);
}

im::ImMessagePtr LiveRoomMessage::sendArrival(const std::string& groupId, const MemberModel& member, bool host) {
    return sendAnnounced(groupId, host ? kHostArrivalText : kViewerArrivalText, roomStateExt(member, kArrivalState));
}

im::ImMessagePtr LiveRoomMessage::sendDeparture(const std::string& groupId, const MemberModel& member) {
    return sendAnnounced(groupId, kDepartureText, roomStateExt(member, kDepartureState));
}

im::ImMessagePtr LiveRoomMessage::sendGift(const std::string& groupId, const GiftModel& gift) {
    return sendAnnounced(groupId, gift.gift_name, giftExt(gift));
}

base::Value LiveRoomMessage::Sender::entry() const {
    return base::Value{{"HX_userName", HX_userName}, {"member_nick", member_nick}, {"member_avatar", member_avatar}};
}

std::string LiveRoomMessage::authenticatedSender(const im::ImMessage& message) {
    return message.messageType == im::ImMessageType::Chat ? message.from : message.groupSenderName;
}

LiveRoomMessage::Reading LiveRoomMessage::read(const im::ImMessage& message) {
    Reading reading;
    const base::Value& ext = message.ext;
    // One-to-one messages and those without an object extension stay Typed, with no sender and no
    // recount.
    if (message.messageType == im::ImMessageType::Chat || !ext.is_object()) return reading;
    const std::string sender = authenticatedSender(message);

    // A claim of being someone else: nothing of it is believed.
    const bool claimsSender = ext.contains("HX_userName");
    const std::string* claimed = textAt(ext, "HX_userName");
    // claimsSender is tested apart from claimed so that a HX_userName that isn't text, such as the
    // number 5, is refused rather than taken as absent. With no such key at all, reading goes on
    // without a sender.
    if (claimsSender && (!claimed || sender.empty() || *claimed != sender)) {
        reading.kind = Kind::Refused;
        return reading;
    }
    const std::string* nick = textAt(ext, "member_nick");
    const std::string* avatar = textAt(ext, "member_avatar");
    // All three texts are needed for a Sender; lacking one leaves it unset but doesn't stop the
    // gift and state steps below.
    if (claimed && nick && avatar) {
        Sender who{*claimed, shownName(*nick), *avatar, 0};
        // The gift record has no member id; a wrong one only costs the page link.
        if (auto id = wholeAt(ext, "member_id"); id && *id > 0 && *id <= std::numeric_limits<int>::max()) {
            who.member_id = static_cast<int>(*id);
        }
        reading.sender = who;
    }

    const std::string* token = textAt(ext, "gift_HXname");
    if (token && textAt(ext, "gift_name")) {
        // From here claimed being set also means that sender is non-empty and equal to it, as the
        // check above has returned otherwise.
        const GiftCatalogue::Row* row = GiftCatalogue::rowForToken(*token);
        auto price = wholeAt(ext, "gift_per_coin");
        // A gift needs its giver vouched for and the catalogue's price.
        if (!claimed || !row || !price || *price != row->gift_per_coin) {
            // A gift listed at 100 but claimed at 10 ends here. The sender was filled in above, so
            // it is reset, and recount stays false because the state is never looked at.
            reading.kind = Kind::Refused;
            reading.sender.reset();
            return reading;
        }
        // Starts from the sender's own values; name, picture and price are then overwritten from
        // the catalogue row.
        auto gift = makeRecord<GiftModel>(ext);
        gift->member_nick = shownName(gift->member_nick);
        gift->gift_name = row->gift_name;
        gift->gift_image = row->gift_image;
        gift->gift_per_coin = row->gift_per_coin;
        // A combo count of 0 or -3 becomes 1.
        gift->gift_lianfa = std::max(gift->gift_lianfa, 1);
        gift->gift_lianfa_start = 0;
        // The host's total is the server's to say, not a peer's.
        gift->play_rec_kovi.clear();
        // One giver cannot join another giver's combo by copying its hash.
        gift->lianfa_hash = sender + "/" + gift->lianfa_hash;
        reading.kind = Kind::Gift;
        reading.gift = gift;
    }

    if (auto state = ext.find("fangjian_state"); state != ext.end()) {
        // Any state but "000" asks for a recount, even one that isn't text: "222" and "999" do,
        // "000" doesn't. This holds for gifts too.
        reading.recount = !(state->is_string() && state->template get_ref<const std::string&>() == kGiftState);
        // A gift keeps its kind whatever state it carries.
        if (reading.kind != Kind::Gift && state->is_string()) {
            const auto& value = state->template get_ref<const std::string&>();
            if (value == kArrivalState) reading.kind = Kind::Arrival;
            if (value == kDepartureState) reading.kind = Kind::Departure;
        }
    }
    // Still Typed here means an extension was present but matched nothing above.
    if (reading.kind == Kind::Typed) reading.kind = Kind::Announced;
    return reading;
}

bool LiveRoomMessage::noteSender(base::Value& memberList, const Sender& sender) {
    // Anything but an array, null included, is replaced by an empty list, and its content is lost.
    if (!memberList.is_array()) memberList = base::Value::array();
    base::Value entry = sender.entry();
    // Whole entries are compared, and entry() leaves out member_id, so a differing id alone adds
    // nothing. A new nickname or avatar does add a second entry for the same user.
    for (const auto& known : memberList) {
        if (known == entry) return false;
    }
    memberList.push_back(std::move(entry));
    return true;
}

// The first match wins, so after a change of nickname the older one is returned.
std::string LiveRoomMessage::nickFromList(const base::Value& memberList, const std::string& HX_userName) {
    if (!memberList.is_array()) return "";
    for (const auto& known : memberList) {
        if (!known.is_object()) continue;
        const std::string* name = textAt(known, "HX_userName");
        const std::string* nick = textAt(known, "member_nick");
        if (name && nick && *name == HX_userName) return *nick;
    }
    return "";
}
