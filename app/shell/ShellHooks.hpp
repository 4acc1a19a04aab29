#pragma once
// What the shell asks of folders beside it that is not a screen (screens are
// in ScreenDirectory): the shared list of pending friend requests and the
// new-message sound and vibration. The app's
// start-up (app/KoviStart.cpp) fills these in; one left empty does nothing.

#include "platform/base/Callback.hpp"
#include "platform/base/Value.hpp"

struct ShellHooks {
    // The shared list of pending friend requests and group invitations.
    base::Callback<void()> clearRequests;
    base::Callback<void()> loadRequestsFromLocalDB;
    base::Callback<void(base::Value request)> addNewApply;
    // The new-message sound and the vibration.
    base::Callback<void()> playNewMessageSound;
    base::Callback<void()> playVibration;

    static ShellHooks& shared();
};
