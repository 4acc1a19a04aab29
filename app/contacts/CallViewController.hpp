#pragma once
// The voice and video call screen, shown over the whole screen for a call out
// or in. This is its frame so far: who is called and a way to hang up; the
// picture and the sound controls come with the contacts' own work. It posts
// "callControllerClose" when it closes.

#include <memory>

#include "platform/ui/ViewController.hpp"
#include "services/im/CallManager.hpp"

class CallViewController : public ui::ViewController {
public:
    // Whether the camera may be used; shows the permission alert when not.
    static bool canVideo();

    void initWithSession(std::shared_ptr<im::ImCallSession> session, bool isIncoming);
    void viewDidLoad() override;

    const std::shared_ptr<im::ImCallSession>& session() const { return session_; }
    bool isIncoming() const { return isIncoming_; }

    void hangup();

private:
    std::shared_ptr<im::ImCallSession> session_;
    bool isIncoming_ = false;
};
