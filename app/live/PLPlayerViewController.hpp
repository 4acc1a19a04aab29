#pragma once
// A viewer's player of a live show, laid at the back of the room: it plays
// the host's address, spins while the stream is buffering, and when playback
// stops with an error asks the viewer to change networks and lets the room
// close. The screen stays lit while it plays and may dim again once it goes.

#include <memory>
#include <string>

#include "platform/base/Error.hpp"
#include "platform/ui/ActivityIndicator.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/ViewController.hpp"
#include "services/live/Player.hpp"

class PLPlayerViewControllerDelegate {
public:
    virtual ~PLPlayerViewControllerDelegate() = default;
    // The player gives up; the owner should leave.
    virtual void errorWithNetWorkTimeOutExitPlayer() = 0;
};

class PLPlayerViewController : public ui::ViewController,
                               public live::PlayerDelegate,
                               public ui::AlertViewDelegate {
public:
    static constexpr int kErrorAlertTag = 12;
    static constexpr double kPacketTimeout = 10;
    static constexpr int kMostReconnects = 2;
    static constexpr double kTimedOutSeconds = 1.5;

    ~PLPlayerViewController() override;
    void initWithURL(const std::string& url);
    void viewDidLoad() override;

    void setupUI();
    void startPlayer();
    void addActivityIndicatorView();
    void tryReconnect(const base::Error& error);
    void tap() {}

    void playerStatusDidChange(live::Player&, live::PlayerStatus status) override;
    void playerStoppedWithError(live::Player&, const base::Error& error) override;
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    std::string URL;
    std::shared_ptr<live::Player> player;
    std::weak_ptr<PLPlayerViewControllerDelegate> delelgate;
    std::weak_ptr<ui::ActivityIndicator> activityIndicatorView;
    int reconnectCount = 0;

private:
    void giveUp();
};
