#pragma once
// The signed-in member across launches. The member's fields live in the user
// defaults under "curMember" as a dictionary of field names; its session key
// and chat password live in the credential store, in one entry that also names
// the member's number; passwords are never kept at all. The two stores are two
// files, so a crash can land between their writes: a session whose credentials
// name another member (or none) reads as signed out, never as one member with
// another's key. Storing a member with a key also tells the server this
// device's push client id.
//
// The member is read from disk once and kept; setCurMember and removeCurMember
// replace what is kept.

#include <memory>
#include <optional>
#include <string>

#include "app/model/ModelForward.hpp"

class DataStore {
public:
    // The signed-in member as a record of its own: changing its fields changes
    // nothing stored until it is passed to setCurMember. Its nested records are
    // shared with the session: replace them, do not edit them. Null when nobody
    // is stored.
    static MemberModelPtr getCurMember();
    // Stores the member and writes it to disk at once; then, when it has a key
    // and a push client id is stored, sends update_cid (outcome ignored). A null
    // member signs out.
    static void setCurMember(const MemberModelPtr& member);
    // Signs out: removes the member from the defaults and the credential store.
    static void removeCurMember();
    // A member is stored and its member_id is greater than 0.
    static bool isLogin();

    // The signed-in member's session key and number, without building a record;
    // "" and 0 when nobody is signed in.
    static std::string curMemberKey();
    static int curMemberId();

    // Stores the push client id; an empty text changes nothing.
    static void setClientIDWithid(const std::string& clientId);
    static std::optional<std::string> getClientID();

    // Forgets the kept member, so the next read comes from disk as at a launch.
    static void reload();
};
