#pragma once
// Opens an address tapped in a message. Anyone can write a message, so only
// web addresses open at once; a mail or phone address opens once the member
// has confirmed it in an alert that shows it; any other scheme (another
// app's, this app's own payment and share return addresses) never opens
// from a message.

#include <string>

class MessageLinkOpener {
public:
    enum class Outcome { Opened, Asked, Refused };
    static Outcome openURL(const std::string& url);
};
