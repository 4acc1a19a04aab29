#pragma once
// The signed-in member across launches. The member's fields live in the user
// defaults under "curMember" as a dictionary of field names, except its session
// key and chat password, which live in the credential store; passwords are never
// kept at all. Storing a member with a key also tells the server this device's
// push client id.

#include <memory>
#include <optional>
#include <string>

#include "app/model/ModelForward.hpp"

class DataStore {
public:
    // A fresh record on every call (changes to it are not stored until
    // setCurMember is called with it), or null when nobody is signed in.
    static MemberModelPtr getCurMember();
    // Stores the member and writes it to disk at once; then, when it has a key
    // and a push client id is stored, sends update_cid (outcome ignored). A null
    // member signs out.
    static void setCurMember(const MemberModelPtr& member);
    // Signs out: removes the member from the defaults and the credential store.
    static void removeCurMember();
    // A member is stored and its member_id is greater than 0.
    static bool isLogin();

    // Stores the push client id; an empty text changes nothing.
    static void setClientIDWithid(const std::string& clientId);
    static std::optional<std::string> getClientID();
};
