#pragma once
// What the contact screens share: the signed-in chat user, compared with
// names exactly, and the one-button alert they stop with.

#include <string>

// The chat user name of the signed-in account; "" while nobody is signed in.
std::string signedInChatUser();
// An alert with the title, the message and one "ok" button.
void showOkAlert(const std::string& title, const std::string& message);
