#pragma once
// The messages of a live room's chat group: what people type, arrivals,
// departures and gifts. Other clients rely on the format as it is: the body
// texts, the extension keys, their order and their types.
//
// An extension is a claim by whoever sent the message. Its name, avatar and
// member id count only when its HX_userName is the sender the messaging hub
// vouched for; a gift counts only when its token and price are the
// catalogue's. Anything else reads as plain text and changes nothing.

#include <cstdint>
#include <optional>
#include <string>

#include "app/model/ModelForward.hpp"
#include "platform/base/Value.hpp"
#include "services/im/ImTypes.hpp"

class LiveRoomMessage {
public:
    static constexpr const char* kArrivalState = "222";
    static constexpr const char* kDepartureState = "111";
    static constexpr const char* kGiftState = "000";
    static constexpr const char* kHostArrivalText = "我开直播啦~";
    static constexpr const char* kViewerArrivalText = "我进入了房间";
    static constexpr const char* kDepartureText = "我要走了，拜拜~";

    // ---- building ----
    // member_avatar, fangjian_state, member_nick, member_id (decimal text) and
    // HX_userName of `member`, in this order.
    static base::Value roomStateExt(const MemberModel& member, const char* state);
    // Every field of the record, in declaration order.
    static base::Value giftExt(const GiftModel& gift);
    // A combo's identity: "<member id>_<seconds since 1970>".
    static std::string lianfaHash(int memberId, std::int64_t seconds);

    // ---- sending, to the show's chat group ----
    // Marked delivered and stored before it leaves, so the sender's own stored
    // history has it whatever the send's outcome; the message returned is the
    // one to show at once.
    static im::ImMessagePtr sendAnnounced(const std::string& groupId, const std::string& text, const base::Value& ext);
    static im::ImMessagePtr sendArrival(const std::string& groupId, const MemberModel& member, bool host);
    static im::ImMessagePtr sendDeparture(const std::string& groupId, const MemberModel& member);
    static im::ImMessagePtr sendGift(const std::string& groupId, const GiftModel& gift);

    // ---- reading ----
    enum class Kind {
        Typed,      // no extension
        Arrival,    // "222"
        Departure,  // "111"
        Gift,       // a gift the catalogue knows, at its price
        Announced,  // another extension (an unknown state, a gift lacking a key)
        Refused,    // a claim not backed by the sender, or a gift not in the catalogue: plain text
    };
    // Who the extension says sent it, once that is the sender the hub vouched for.
    struct Sender {
        std::string HX_userName;
        std::string member_nick;
        std::string member_avatar;
        int member_id = 0;  // 0 when the extension carries none
        // The member list's entry: HX_userName, member_nick, member_avatar.
        base::Value entry() const;
    };
    struct Reading {
        Kind kind = Kind::Typed;
        std::optional<Sender> sender;
        // The room should count its people again.
        bool recount = false;
        // A gift for the banners: line, picture and price from the catalogue,
        // the combo keyed by its sender as well, no host total.
        GiftModelPtr gift;
    };
    // The group sender for a group message, the sender otherwise: both are
    // set by the hub from the session, never taken from what a client sent.
    static std::string authenticatedSender(const im::ImMessage& message);
    static Reading read(const im::ImMessage& message);

    // The room's member list (an array of entries): adds the sender unless an
    // equal entry is there; answers whether it added.
    static bool noteSender(base::Value& memberList, const Sender& sender);
    // The nickname the list holds for a chat user name; "" when none.
    static std::string nickFromList(const base::Value& memberList, const std::string& HX_userName);
};
