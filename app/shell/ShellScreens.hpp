#pragma once
// What the shell opens of the screen folders beside it. The shell may not
// include them, so the app's start-up (app/KoviStart.cpp) fills these in;
// anything left empty does nothing, as a message to an absent object would.

#include <functional>
#include <memory>

#include "app/shell/QivLoginViewController.hpp"
#include "platform/base/Value.hpp"
#include "platform/ui/Forward.hpp"

namespace im {
class ImCallSession;
}

struct ShellScreens {
    // The member's own main page (tab 2), for a member number.
    std::function<std::shared_ptr<ui::ViewController>(int memberId)> ownMainPage;
    // The shared list of pending friend requests and group invitations.
    std::function<void()> clearRequests;
    std::function<void()> loadRequestsFromLocalDB;
    std::function<void(base::Value request)> addNewApply;
    // The call screen and its camera check (the check may show its own alert).
    std::function<std::shared_ptr<ui::ViewController>(std::shared_ptr<im::ImCallSession> session, bool incoming)>
        callScreen;
    std::function<bool()> canVideo;
    // The account screens the login screen opens: registration carrying the
    // platform account it was given, the forgotten password, and the linking of
    // a platform account that belongs to no member.
    std::function<std::shared_ptr<ui::ViewController>(const QivSocialAccount& account)> registerScreen;
    std::function<std::shared_ptr<ui::ViewController>()> forgetPasswordScreen;
    std::function<std::shared_ptr<ui::ViewController>(const QivSocialAccount& account)> authorizeScreen;
    // The new-message sound and the vibration.
    std::function<void()> playNewMessageSound;
    std::function<void()> playVibration;

    static ShellScreens& shared();
};
