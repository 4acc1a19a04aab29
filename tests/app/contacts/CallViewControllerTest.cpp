// Calls between two clients on a real hub served on 127.0.0.1: "me" with the
// call screen over a presenter that listens for calls as the app's root does,
// the partner on a client of its own. Durations run on the run loop's test
// clock; the camera is the test-pattern camera.

#include "app/contacts/CallViewController.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "app/contacts/CallAudio.hpp"
#include "app/contacts/CallVideoFrames.hpp"
#include "app/widgets/ChatNotices.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/UserDefaults.hpp"
#include "platform/media/AudioOutput.hpp"
#include "platform/media/AudioSession.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/media/CallCenter.hpp"
#include "platform/media/Camera.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "services/im/CallManager.hpp"
#include "services/im/ContactManager.hpp"
#include "tests/app/chat/ChatListTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

std::string callText(std::string_view key) { return base::localizedOr(key, ""); }

// The first screen of the app as far as calls go: it places calls and shows
// incoming ones, and stops listening while a call screen is up.
class CallPresenter : public ui::ViewController, public im::CallListener {
public:
    void listen() { im::ImClient::shared().callManager().addListener(weakSelf<im::CallListener>()); }
    void onCallSessionStatusChanged(const std::shared_ptr<im::ImCallSession>& session, im::ImCallEndReason,
                                    const im::ImErrorOpt&) override {
        ChatNotices::answerIncomingCall(*this, session, this);
    }
};

// What the partner's client told, each status as it was when told (the
// session object itself changes with every event).
struct PartnerCalls : im::CallListener {
    std::vector<std::pair<im::ImCallSessionPtr, im::ImCallEndReason>> changes;
    std::vector<im::ImCallStatus> statuses;
    void onCallSessionStatusChanged(const im::ImCallSessionPtr& s, im::ImCallEndReason r, const im::ImErrorOpt&) override {
        changes.emplace_back(s, r);
        statuses.push_back(s->status);
    }
    im::ImCallSessionPtr last() const { return changes.empty() ? nullptr : changes.back().first; }
    bool lastIs(im::ImCallStatus status) const { return !statuses.empty() && statuses.back() == status; }
};

class CallViewControllerTest : public ChatListTest {
public:
    static constexpr const char* kBob = "bob";

    CallViewControllerTest() : ChatListTest(HubLink::Loopback) {
        media::AudioSession::sharedInstance().setRecordPermission(media::RecordPermission::Granted);
        presenter = std::make_shared<CallPresenter>();
        presenter->init();
        window->setRootViewController(presenter);
        presenter->listen();
        ScreenSteps::settle();
        bob().callManager().addListener(bobCalls);
        auto& center = base::NotificationCenter::defaultCenter();
        center.addObserver(records, "insertCallMessage",
                           base::bind(records, [](std::vector<std::string>& out, const base::Notification& n) {
                               auto message = n.objectAs<im::ImMessage>();
                               if (!message) return;
                               const auto& body = message->messageBodies.front();
                               out.push_back(body.text + (message->isRead ? "" : " (unread)") +
                                             (message->deliveryState == im::ImDeliveryState::Delivered ? "" : " (not delivered)") +
                                             " to " + message->to);
                           }));
        center.addObserver(closes, "callControllerClose",
                           base::bind(closes, [](int& count, const base::Notification&) { ++count; }));
    }

    im::ImClient& bob() { return partner(kBob); }
    std::shared_ptr<CallViewController> screen() {
        return std::dynamic_pointer_cast<CallViewController>(presenter->presentedViewController());
    }
    void call(int type) {
        ChatNotices::callOut(*presenter, base::Value{{"chatter", kBob}, {"type", type}}, presenter.get());
        ScreenSteps::settle();
    }
    // Bob's ringing call, once it rings.
    im::ImCallSessionPtr ringingAtBob() {
        EXPECT_TRUE(runUntil([&] { return bobCalls->lastIs(im::ImCallStatus::IncomingRinging); }));
        return bobCalls->last();
    }
    bool waitForStatus(const std::string& text) {
        return runUntil([&] {
            ScreenSteps::settle();
            auto s = screen();
            return s && s->statusLabel->text() == text;
        });
    }
    bool waitForClose() {
        return runUntil([&] {
            ScreenSteps::settle();
            return !screen();
        });
    }
    // Titles of the buttons and texts of the labels in the action view.
    static std::vector<std::string> actions(CallViewController& s) {
        std::vector<std::string> out;
        for (const auto& v : s.actionView->subviews()) {
            if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) {
                out.push_back(b->titleLabel()->text().empty() ? "[image]" : b->titleLabel()->text());
            } else if (auto l = std::dynamic_pointer_cast<ui::Label>(v)) {
                out.push_back(l->text());
            }
        }
        return out;
    }

    std::shared_ptr<CallPresenter> presenter;
    std::shared_ptr<PartnerCalls> bobCalls = std::make_shared<PartnerCalls>();
    std::shared_ptr<std::vector<std::string>> records = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<int> closes = std::make_shared<int>(0);
};

TEST_F(CallViewControllerTest, DurationsShowTheirNumbersUnpaddedWithSecondsAloneAfter00) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "00:0"}, {5, "00:5"}, {12, "00:12"}, {59, "00:59"}, {60, "1:0"}, {65, "1:5"}, {3599, "59:59"},
        {3600, "1:0:0"}, {3605, "1:0:5"}, {36000 + 61, "10:1:1"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(CallViewController::durationText(seconds), text) << seconds;
}

TEST_F(CallViewControllerTest, AnAnsweredCallCountsOnTheTestClockAndLeavesItsRecordWhenHungUp) {
    call(0);
    auto s = screen();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->statusLabel->text(), callText("call.connecting"));
    EXPECT_EQ(s->nameLabel->text(), kBob);
    EXPECT_EQ(actions(*s), (std::vector<std::string>{callText("call.hangup")}));

    bob().callManager().answerCall(ringingAtBob()->sessionId);
    ASSERT_TRUE(waitForStatus(callText("call.speak.direct")));
    EXPECT_EQ(actions(*s), (std::vector<std::string>{callText("call.hangup"), "[image]", callText("call.silence"),
                                                     "[image]", callText("call.speaker")}));
    for (int second = 0; second < 12; ++second) base::RunLoop::main().advance(1.0);
    EXPECT_EQ(s->timeLabel->text(), "00:12");

    ASSERT_TRUE(ui::testing::tap(*s->hangupButton));
    ASSERT_TRUE(runUntil([&] { return bobCalls->lastIs(im::ImCallStatus::Disconnected); }));
    EXPECT_EQ(bobCalls->changes.back().second, im::ImCallEndReason::Hangup);
    ASSERT_TRUE(waitForClose());
    EXPECT_EQ(*records, (std::vector<std::string>{callText("call.over") + " to bob"}));
    EXPECT_EQ(*closes, 1);
    EXPECT_EQ(s->timeLabel->text(), "00:12");
}

TEST_F(CallViewControllerTest, ACellularCallComingInEndsTheChatCallAtOnce) {
    call(0);
    auto s = screen();
    ASSERT_TRUE(s);
    bob().callManager().answerCall(ringingAtBob()->sessionId);
    ASSERT_TRUE(waitForStatus(callText("call.speak.direct")));
    base::RunLoop::main().advance(1.0);
    base::RunLoop::main().advance(1.0);

    // Other changes of a cellular call leave the chat call alone.
    for (auto state : {media::CellularCallState::Dialing, media::CellularCallState::Connected,
                       media::CellularCallState::Disconnected}) {
        media::CallCenter::reportCellularCall(state);
        ScreenSteps::settle();
    }
    ASSERT_EQ(screen(), s);

    media::CallCenter::reportCellularCall(media::CellularCallState::Incoming);
    ASSERT_TRUE(waitForClose());
    ASSERT_TRUE(runUntil([&] { return bobCalls->lastIs(im::ImCallStatus::Disconnected); }));
    EXPECT_EQ(bobCalls->changes.back().second, im::ImCallEndReason::Hangup);
    EXPECT_EQ(*closes, 1);
    base::RunLoop::main().advance(5.0);
    EXPECT_EQ(s->timeLabel->text(), "00:2") << "the duration stops with the call";

    // A screen that has gone hears no more cellular calls.
    s.reset();
    media::CallCenter::reportCellularCall(media::CellularCallState::Incoming);
    ScreenSteps::settle();
    EXPECT_EQ(*closes, 1);
}

TEST_F(CallViewControllerTest, ACallThatNeverReachesItsFirstSecondIsRecordedByHowItEnded) {
    struct Case {
        const char* name;
        std::function<void(CallViewControllerTest&, const im::ImCallSessionPtr& atBob)> end;
        std::string record;
    };
    const std::vector<Case> cases = {
        {"the partner rejects",
         [](CallViewControllerTest& t, const im::ImCallSessionPtr& b) {
             EXPECT_FALSE(t.bob().callManager().endCall(b->sessionId, im::ImCallEndReason::Reject));
         },
         callText("call.rejected")},
        {"the partner hangs up while it rings",
         [](CallViewControllerTest& t, const im::ImCallSessionPtr& b) {
             EXPECT_FALSE(t.bob().callManager().endCall(b->sessionId, im::ImCallEndReason::Hangup));
         },
         callText("call.cancel")},
        {"nobody answers in 50 s", [](CallViewControllerTest&, const im::ImCallSessionPtr&) { base::RunLoop::main().advance(50.5); },
         callText("call.over")},
        {"answered and hung up within the first second",
         [](CallViewControllerTest& t, const im::ImCallSessionPtr& b) {
             t.bob().callManager().answerCall(b->sessionId);
             ASSERT_TRUE(t.waitForStatus(callText("call.speak.direct")));
             base::RunLoop::main().advance(0.5);
             EXPECT_FALSE(t.bob().callManager().endCall(b->sessionId, im::ImCallEndReason::Hangup));
         },
         callText("call.cancel")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Bob hears the end of the call before of each case too.
        ASSERT_TRUE(runUntil([&] { return bobCalls->statuses.empty() || bobCalls->lastIs(im::ImCallStatus::Disconnected); }));
        bobCalls->changes.clear();
        bobCalls->statuses.clear();
        // Listening again, as the app's root does when a call screen closes.
        im::ImClient::shared().callManager().removeListener(presenter.get());
        presenter->listen();
        records->clear();
        call(0);
        ASSERT_TRUE(screen());
        c.end(*this, ringingAtBob());
        ASSERT_TRUE(waitForClose());
        EXPECT_EQ(*records, (std::vector<std::string>{c.record + " to bob"}));
    }
}

TEST_F(CallViewControllerTest, ABusyPartnerIsRecordedAsInACall) {
    auto& carol = partner("carol");
    auto busy = carol.callManager().makeVoiceCall(kBob, 50);
    ASSERT_FALSE(busy.error);
    call(0);
    ASSERT_TRUE(waitForClose());
    EXPECT_EQ(*records, (std::vector<std::string>{callText("call.in") + " to bob"}));
}

// Nobody can ring for a member signed in nowhere: the call fails at once on
// the failure road (status, record, the service's reason in an alert) instead
// of ringing for 50 s and ending as a call that was over.
TEST_F(CallViewControllerTest, ACallToAMemberWhoIsNotSignedInFailsAtOnceAsUnreachable) {
    hub->createAccount("dora", "pw-dora");
    const double placed = base::RunLoop::main().now();
    ChatNotices::callOut(*presenter, base::Value{{"chatter", "dora"}, {"type", 0}}, presenter.get());
    ASSERT_TRUE(waitForStatus(callText("call.connectFailed")));
    EXPECT_LT(base::RunLoop::main().now() - placed, 1.0) << "it failed at once, without ringing";
    EXPECT_EQ(*records, (std::vector<std::string>{callText("call.failed") + " to dora"}));
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, callText("error"));
    EXPECT_EQ(alert->message, "the callee is offline");
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    ASSERT_TRUE(waitForClose());
    EXPECT_EQ(*closes, 1);
    EXPECT_EQ(*records, (std::vector<std::string>{callText("call.failed") + " to dora"}))
        << "one record only";
}

TEST_F(CallViewControllerTest, AnIncomingCallRingsIsAnsweredAndEndsWithTheHangUpEvent) {
    auto placed = bob().callManager().makeVoiceCall("me", 50);
    ASSERT_FALSE(placed.error);
    ASSERT_TRUE(waitForStatus(callText("call.waiting")));
    auto s = screen();
    EXPECT_TRUE(s->isIncoming());
    EXPECT_EQ(actions(*s), (std::vector<std::string>{callText("call.answer"), callText("call.reject")}));
    EXPECT_TRUE(screenMatchesSnapshot("call_incoming"));

    ASSERT_TRUE(media::AudioSession::sharedInstance().setCategory(media::AudioSessionCategory::Playback));
    ASSERT_TRUE(ui::testing::tap(*s->answerButton));
    EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AudioSessionCategory::PlayAndRecord);
    ASSERT_TRUE(waitForStatus(callText("call.speak.direct")));
    EXPECT_EQ(actions(*s), (std::vector<std::string>{callText("call.hangup"), "[image]", callText("call.silence"),
                                                     "[image]", callText("call.speaker")}));
    ScreenSteps::letHudsGo();
    ASSERT_TRUE(ui::testing::tap(*s->silenceButton));
    EXPECT_TRUE(s->silenceButton->isSelected());
    EXPECT_TRUE(im::ImClient::shared().callManager().session(placed.session->sessionId)->muted);
    ASSERT_TRUE(ui::testing::tap(*s->speakerOutButton));
    EXPECT_EQ(media::AudioSession::sharedInstance().outputOverride(), media::AudioSessionPortOverride::Speaker);
    for (int second = 0; second < 3; ++second) base::RunLoop::main().advance(1.0);
    ScreenSteps::settle();
    EXPECT_TRUE(screenMatchesSnapshot("call_connected"));

    ASSERT_TRUE(ui::testing::tap(*s->hangupButton));
    ASSERT_TRUE(runUntil([&] { return bobCalls->lastIs(im::ImCallStatus::Disconnected); }));
    EXPECT_EQ(bobCalls->changes.back().second, im::ImCallEndReason::Hangup);
    ASSERT_TRUE(waitForClose());
    EXPECT_EQ(*records, (std::vector<std::string>{callText("call.over") + " to bob"}));
    // The answer's category is given back.
    EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AudioSessionCategory::Playback);
}

// The screen is dark navy: the carrier, the time and the battery read light
// on it from the first ring to the end, and the app's own style comes back.
TEST_F(CallViewControllerTest, TheStatusBarIsLightWhileTheCallScreenIsUp) {
    auto& app = ui::Application::sharedApplication();
    ASSERT_EQ(app.statusBarStyle(), ui::StatusBarStyle::Default);
    ASSERT_FALSE(bob().callManager().makeVoiceCall("me", 50).error);
    ASSERT_TRUE(waitForStatus(callText("call.waiting")));
    EXPECT_EQ(app.statusBarStyle(), ui::StatusBarStyle::LightContent) << "ringing";
    auto s = screen();
    ASSERT_TRUE(ui::testing::tap(*s->answerButton));
    ASSERT_TRUE(waitForStatus(callText("call.speak.direct")));
    EXPECT_EQ(app.statusBarStyle(), ui::StatusBarStyle::LightContent) << "connected";
    ScreenSteps::letHudsGo();
    ASSERT_TRUE(ui::testing::tap(*s->hangupButton));
    ASSERT_TRUE(waitForClose());
    EXPECT_EQ(app.statusBarStyle(), ui::StatusBarStyle::Default);
}

// A call that comes in while the member types in a chat is not answered
// through the keyboard: the keyboard goes down so 接听 and 拒绝 show.
TEST_F(CallViewControllerTest, AnIncomingCallClosesTheKeyboardOverItsButtons) {
    auto field = ui::makeView<ui::TextField>({20, 300, 280, 36});
    presenter->view()->addSubview(field);
    auto& keyboard = ui::Keyboard::shared();  // made at launch in the app: it follows the focus from then on
    ScreenSteps::settle();
    ASSERT_TRUE(ui::testing::tap(*field));
    ASSERT_TRUE(keyboard.isVisible());
    ASSERT_FALSE(bob().callManager().makeVoiceCall("me", 50).error);
    ASSERT_TRUE(waitForStatus(callText("call.waiting")));
    EXPECT_FALSE(field->isFirstResponder());
    ScreenSteps::settle();
    EXPECT_FALSE(keyboard.isVisible());
    auto s = screen();
    ASSERT_TRUE(ui::testing::tap(*s->answerButton));
    EXPECT_TRUE(waitForStatus(callText("call.speak.direct")));
}

// A call that comes in while a picture or a form is shown over the tabs
// comes up over it, never left ringing unseen.
TEST_F(CallViewControllerTest, AnIncomingCallShowsOverAScreenAlreadyPresented) {
    auto photo = std::make_shared<ui::ViewController>();
    photo->init();
    presenter->presentViewController(photo, false);
    ScreenSteps::settle();
    ASSERT_EQ(presenter->presentedViewController(), photo);
    ASSERT_FALSE(bob().callManager().makeVoiceCall("me", 50).error);
    std::shared_ptr<CallViewController> shown;
    ASSERT_TRUE(runUntil([&] {
        ScreenSteps::settle();
        shown = std::dynamic_pointer_cast<CallViewController>(photo->presentedViewController());
        return shown && shown->statusLabel->text() == callText("call.waiting");
    }));
    ASSERT_TRUE(ui::testing::tap(*shown->answerButton));
    ASSERT_TRUE(runUntil([&] {
        ScreenSteps::settle();
        return shown->statusLabel->text() == callText("call.speak.direct");
    }));
    ScreenSteps::letHudsGo();
    ASSERT_TRUE(ui::testing::tap(*shown->hangupButton));
    // The call screen goes; the picture stays where the member left it.
    EXPECT_TRUE(runUntil([&] {
        ScreenSteps::settle();
        return !photo->presentedViewController();
    }));
    EXPECT_EQ(presenter->presentedViewController(), photo);
    EXPECT_EQ(*records, (std::vector<std::string>{callText("call.over") + " to bob"}));
}

TEST_F(CallViewControllerTest, RejectingAnIncomingCallTellsThePartner) {
    ASSERT_FALSE(bob().callManager().makeVoiceCall("me", 50).error);
    ASSERT_TRUE(waitForStatus(callText("call.waiting")));
    ASSERT_TRUE(ui::testing::tap(*screen()->rejectButton));
    ASSERT_TRUE(runUntil([&] { return bobCalls->lastIs(im::ImCallStatus::Disconnected); }));
    EXPECT_EQ(bobCalls->changes.back().second, im::ImCallEndReason::Reject);
    ASSERT_TRUE(waitForClose());
    EXPECT_EQ(*records, (std::vector<std::string>{callText("call.rejected") + " to bob"}));
}

TEST_F(CallViewControllerTest, ACallFromABlockedMemberIsRejectedBeforeAnyScreenShows) {
    // Blocked after the call rang at the hub, before the app heard of it.
    presenter->setTitle("quiet");
    im::ImClient::shared().callManager().removeListener(presenter.get());
    auto placed = bob().callManager().makeVoiceCall("me", 50);
    ASSERT_FALSE(placed.error);
    im::ImCallSessionPtr atMe;
    ASSERT_TRUE(runUntil([&] { return (atMe = im::ImClient::shared().callManager().session(placed.session->sessionId)) != nullptr; }));
    std::optional<im::ImErrorOpt> blocked;
    me->contactManager().blockBuddy(kBob, [&](const im::ImErrorOpt& e) { blocked = e; });
    ASSERT_TRUE(runUntil([&] { return blocked.has_value(); }));
    ASSERT_FALSE(*blocked);

    EXPECT_FALSE(ChatNotices::answerIncomingCall(*presenter, atMe, presenter.get()));
    EXPECT_FALSE(screen());
    ASSERT_TRUE(runUntil([&] { return bobCalls->lastIs(im::ImCallStatus::Disconnected); }));
    EXPECT_EQ(bobCalls->changes.back().second, im::ImCallEndReason::Reject);
    EXPECT_FALSE(screen());
}

// The partner's loudspeaker: keeps every sample written to it.
class CallTapStream : public media::AudioStream {
public:
    struct Heard {
        std::mutex mutex;
        std::vector<std::int16_t> samples;
        std::size_t size() {
            std::lock_guard lock(mutex);
            return samples.size();
        }
    };
    CallTapStream(int sampleRate, int channels, std::shared_ptr<Heard> heard)
        : media::AudioStream(sampleRate, channels), heard_(std::move(heard)) {}
    void write(std::span<const std::int16_t> interleaved) override {
        count(interleaved.size());
        std::lock_guard lock(heard_->mutex);
        heard_->samples.insert(heard_->samples.end(), interleaved.begin(), interleaved.end());
    }

private:
    std::shared_ptr<Heard> heard_;
};

// The microphone: a tone, counting the samples taken from it.
class CallCountedTone : public media::AudioSource {
public:
    void read(std::span<std::int16_t> out, int sampleRate) override {
        tone_->read(out, sampleRate);
        taken += out.size();
    }
    std::size_t taken = 0;

private:
    std::shared_ptr<media::AudioSource> tone_ = media::AudioSource::tone(440, 0.5);
};

TEST_F(CallViewControllerTest, TheCallersMicrophoneIsHeardAtThePartnerUntilMutedOrHungUp) {
    auto& audio = media::AudioSession::sharedInstance();
    auto microphone = std::make_shared<CallCountedTone>();
    audio.setInputSource(microphone);
    call(0);
    auto s = screen();
    ASSERT_TRUE(s);
    auto atBob = ringingAtBob();
    // Bob's side: a silent microphone, and a loudspeaker that keeps what it is given.
    auto heard = std::make_shared<CallTapStream::Heard>();
    auto opened = std::make_shared<int>(0);
    auto bobAudio = std::make_shared<CallAudio>(
        bob().callManager(), atBob->sessionId,
        [heard, opened](int rate, int channels) -> std::unique_ptr<media::AudioStream> {
            ++*opened;
            EXPECT_EQ(rate, im::kCallAudioSampleRate);
            EXPECT_EQ(channels, 1);
            return std::make_unique<CallTapStream>(rate, channels, heard);
        },
        [](std::span<std::int16_t> out) { std::fill(out.begin(), out.end(), std::int16_t{0}); });
    // A second of ringing: the microphone is not even opened before the call connects.
    base::RunLoop::main().advance(1.0);
    EXPECT_FALSE(s->callAudio);
    EXPECT_EQ(microphone->taken, 0u);

    bob().callManager().answerCall(atBob->sessionId);
    bobAudio->start();
    ASSERT_TRUE(waitForStatus(callText("call.speak.direct")));
    ASSERT_TRUE(s->callAudio && s->callAudio->isRunning());
    base::RunLoop::main().advance(1.0);
    EXPECT_GE(microphone->taken, std::size_t(im::kCallAudioSampleRate * 0.9));
    ASSERT_TRUE(runUntil([&] { return heard->size() >= microphone->taken; }));
    {
        // What arrives is the microphone's sound, sample for sample, from its start.
        auto expected = media::AudioSource::tone(440, 0.5);
        std::vector<std::int16_t> want(microphone->taken);
        expected->read(want, im::kCallAudioSampleRate);
        std::lock_guard lock(heard->mutex);
        EXPECT_EQ(heard->samples, want);
    }
    // Bob's (silent) sound is played on this side, through the output a headless run gives.
    ASSERT_TRUE(runUntil([&] { return s->callAudio->samplesPlayed() > 0; }));

    // Muted for a second: bob hears none of it; unmuted, he hears the rest.
    ASSERT_TRUE(ui::testing::tap(*s->silenceButton));
    const auto takenAtMute = microphone->taken;
    base::RunLoop::main().advance(1.0);
    const auto takenWhileMuted = microphone->taken - takenAtMute;
    EXPECT_GT(takenWhileMuted, 0u);
    ASSERT_TRUE(ui::testing::tap(*s->silenceButton));
    base::RunLoop::main().advance(0.5);

    // Hung up: capture and playback stop at once; nothing goes either way after.
    ScreenSteps::letHudsGo();
    ASSERT_TRUE(ui::testing::tap(*s->hangupButton));
    EXPECT_FALSE(s->callAudio->isRunning());
    const auto sent = microphone->taken - takenWhileMuted;
    const auto playedAtHangup = s->callAudio->samplesPlayed();
    ASSERT_TRUE(runUntil([&] { return heard->size() >= sent; }));
    ASSERT_TRUE(waitForClose());
    ASSERT_TRUE(runUntil([&] { return bobCalls->lastIs(im::ImCallStatus::Disconnected); }));
    base::RunLoop::main().advance(1.0);
    ScreenSteps::settle();
    EXPECT_EQ(heard->size(), sent);
    EXPECT_EQ(microphone->taken, sent + takenWhileMuted);
    EXPECT_EQ(s->callAudio->samplesPlayed(), playedAtHangup);
    bobAudio->stop();
    EXPECT_EQ(*opened, 1);
    audio.setInputSource(nullptr);
}

// A frame on its way from a phone's camera: the bi-planar buffer made I420,
// turned a quarter clockwise and handed over with the size it was captured at.
im::ImErrorOpt sendAsAPhoneDoes(im::ImClient& from, const std::string& sessionId, const media::I420Frame& picture) {
    CallFrameBuffer buffer;
    EXPECT_TRUE(copyBiPlanarToI420(media::convertToBiPlanar(picture), buffer));
    rotateI420Clockwise(buffer.i420.data(), buffer.rotated.data(), picture.width, picture.height);
    return from.callManager().processPreviewData(sessionId, std::string(buffer.rotated.begin(), buffer.rotated.end()),
                                                 picture.width, picture.height);
}

class CallVideoTest : public CallViewControllerTest {
protected:
    CallVideoTest() {
        media::Camera::shared().setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    }
};

// The camera as on a phone whose member was never asked for it.
class CallVideoNeverAskedTest : public CallViewControllerTest {
protected:
    CallVideoNeverAskedTest() {
        media::Camera::shared().setAuthorizationStatus(media::AuthorizationStatus::NotDetermined);
        // An incoming video call shows only while the app is in front.
        ui::Application::sharedApplication().enterForeground();
    }
    static bool asAsked(bool granted) {
        return media::Camera::shared().authorizationStatus() ==
               (granted ? media::AuthorizationStatus::Authorized : media::AuthorizationStatus::Denied);
    }
};

TEST_F(CallVideoNeverAskedTest, ACalleeNeverAskedIsAskedAnswersAndSeesTheCallersPictureAsSent) {
    auto placed = bob().callManager().makeVideoCall("me", 50);
    ASSERT_FALSE(placed.error);
    ASSERT_TRUE(waitForStatus(callText("call.waiting")));
    EXPECT_TRUE(asAsked(true));
    EXPECT_FALSE(ui::testing::presentedAlert()) << "no refusal for a member who agreed";
    auto s = screen();
    ASSERT_TRUE(s->captureSession && s->captureSession->isRunning());
    auto display = bob().callManager().createDisplayView(0, 0, 320, 568);
    bob().callManager().attachDisplayView(placed.session, display);

    ASSERT_TRUE(ui::testing::tap(*s->answerButton));
    ASSERT_TRUE(waitForStatus(callText("call.speak.direct")));
    // Bob's camera frame, as his phone sends it, is the picture "me" sees: not turned, not banded.
    media::TestPatternSource camera(352, 288);
    const auto sent = camera.nextFrame(0);
    ASSERT_FALSE(sendAsAPhoneDoes(bob(), placed.session->sessionId, sent));
    ASSERT_TRUE(runUntil([&] {
        ScreenSteps::settle();
        return s->remoteVideoView->image() != nullptr;
    }));
    auto seen = s->remoteVideoView->image();
    auto expected = sent.toImage();
    ASSERT_EQ(seen->pixelWidth(), 352);
    ASSERT_EQ(seen->pixelHeight(), 288);
    int differing = 0;
    for (int y = 0; y < 288; y += 4) {
        for (int x = 0; x < 352; x += 4) {
            const auto a = seen->pixelAt(x, y), b = expected->pixelAt(x, y);
            if (std::abs(a.r() - b.r()) + std::abs(a.g() - b.g()) + std::abs(a.b() - b.b()) > 0.02) ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    // And "me"'s camera, allowed now, reaches bob.
    base::RunLoop::main().advance(1.0);
    ASSERT_TRUE(runUntil([&] { return display->framesShown() > 0; }));
    s->captureSession->stopRunning();
    ASSERT_TRUE(ScreenSteps::waitUntilLoaded());
    ScreenSteps::letHudsGo();
    EXPECT_TRUE(screenMatchesSnapshot("call_video_answered"));
    ASSERT_TRUE(ui::testing::tap(*s->hangupButton));
    ASSERT_TRUE(waitForClose());
}

TEST_F(CallVideoNeverAskedTest, TheCallWaitsForTheCameraQuestionAndANoPlacesOrShowsNothing) {
    struct Case {
        const char* what;
        bool outgoing;
        bool granted;
    };
    const Case cases[] = {
        {"calling, allowed", true, true},
        {"calling, refused", true, false},
        {"called, allowed", false, true},
        {"called, refused", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        media::Camera::shared().setAuthorizationStatus(media::AuthorizationStatus::NotDetermined);
        media::Camera::shared().setAccessAnswer(c.granted);
        bobCalls->changes.clear();
        bobCalls->statuses.clear();
        // Listening again, as the app's root does when a call screen closes.
        im::ImClient::shared().callManager().removeListener(presenter.get());
        presenter->listen();
        if (c.outgoing) {
            call(1);
        } else {
            ASSERT_FALSE(bob().callManager().makeVideoCall("me", 50).error);
        }
        EXPECT_TRUE(runUntil([&] {
            ScreenSteps::settle();
            return asAsked(c.granted);
        }));
        EXPECT_FALSE(ui::testing::presentedAlert());
        if (c.granted) {
            ASSERT_TRUE(waitForStatus(callText(c.outgoing ? "call.connecting" : "call.waiting")));
            ASSERT_TRUE(ui::testing::tap(c.outgoing ? *screen()->hangupButton : *screen()->rejectButton));
            ASSERT_TRUE(waitForClose());
            ASSERT_TRUE(runUntil([&] { return bobCalls->lastIs(im::ImCallStatus::Disconnected); }));
        } else {
            EXPECT_FALSE(screen());
            if (!c.outgoing) {
                // The call does not ring on at the caller's.
                ASSERT_TRUE(runUntil([&] { return bobCalls->lastIs(im::ImCallStatus::Disconnected); }));
            } else {
                EXPECT_TRUE(bobCalls->statuses.empty()) << "nothing rang at bob's";
            }
        }
        ScreenSteps::letHudsGo();
    }
}

TEST_F(CallVideoTest, CameraFramesReachThePartnerAsRotatedI420OnlyOnceConnected) {
    base::UserDefaults::standard().setBool(true, "showCallInfo");
    call(1);
    auto s = screen();
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->captureSession && s->captureSession->isRunning());
    // On a 320 x 568 screen.
    EXPECT_EQ(s->smallView->frame(), (gfx::Rect{230, 40, 80, 142}));
    EXPECT_EQ(s->propertyView->frame(), (gfx::Rect{10, 298, 300, 90}));
    EXPECT_EQ(s->sizeLabel->frame(), (gfx::Rect{0, 0, 140, 30}));
    EXPECT_EQ(s->remoteBitrateLabel->frame(), (gfx::Rect{140, 60, 140, 30}));

    auto atBob = ringingAtBob();
    auto display = bob().callManager().createDisplayView(0, 0, 320, 568);
    bob().callManager().attachDisplayView(atBob, display);
    // A second of camera before anyone answers: nothing is sent.
    base::RunLoop::main().advance(1.0);
    ScreenSteps::settle();
    EXPECT_EQ(s->frameSender->framesSent(), 0);

    bob().callManager().answerCall(atBob->sessionId);
    ASSERT_TRUE(waitForStatus(callText("call.speak.direct")));
    base::RunLoop::main().advance(1.0);
    ASSERT_TRUE(runUntil([&] { return display->framesShown() > 0; }));
    auto frame = display->latestFrame();
    EXPECT_EQ(frame.width, 352);
    EXPECT_EQ(frame.height, 288);
    EXPECT_EQ(frame.i420.size(), 152064u);

    // Bob's camera, as far as "me" sees it: the full-screen picture.
    media::TestPatternSource camera(352, 288);
    ASSERT_FALSE(sendAsAPhoneDoes(bob(), atBob->sessionId, camera.nextFrame(0)));
    ASSERT_TRUE(runUntil([&] {
        ScreenSteps::settle();
        return s->remoteVideoView->image() != nullptr;
    }));
    // The camera stops so that its preview holds still for the picture, and
    // its last frames are sent before the clock moves on: the statistics then
    // count no frame of the second before they are shown, however slowly the
    // capture queue runs.
    s->captureSession->stopRunning();
    ASSERT_TRUE(ScreenSteps::waitUntilLoaded()) << "the frames taken are still on their way";
    base::RunLoop::main().advance(2.0);
    ScreenSteps::settle();
    EXPECT_EQ(s->sizeLabel->text(), callText("call.videoSize") + "352/288");
    EXPECT_TRUE(screenMatchesSnapshot("call_video"));

    // A tap hides the controls and lowers the statistics to the bottom.
    ASSERT_TRUE(ui::testing::tap(*s->remoteVideoView));
    EXPECT_TRUE(s->actionView->isHidden());
    EXPECT_EQ(s->propertyView->frame().minY(), 568 - 90);

    EXPECT_FALSE(bob().callManager().endCall(atBob->sessionId, im::ImCallEndReason::Hangup));
    ASSERT_TRUE(waitForClose());
    EXPECT_FALSE(s->captureSession);
    EXPECT_FALSE(s->frameSender);
}

TEST_F(CallVideoTest, WithoutTheCameraTheCallGoesOnWithoutPictures) {
    media::Camera::shared().setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    call(1);
    // Taken away between the check and the capture.
    auto s = screen();
    ASSERT_TRUE(s);
    media::Camera::shared().setAuthorizationStatus(media::AuthorizationStatus::Denied);
    auto second = std::make_shared<CallViewController>();
    second->initWithSession(s->session(), false);
    second->view();
    auto alert = ui::testing::presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, callText("error"));
    EXPECT_FALSE(alert->message.empty());
    EXPECT_FALSE(second->captureSession->isRunning());
}

// A bi-planar buffer of w x h whose luma is 0, 1, 2 ... row by row and whose
// chroma pairs are (100 + n, 200 + n).
media::PixelBuffer numberedBuffer(int w, int h) {
    media::I420Frame frame;
    frame.width = w;
    frame.height = h;
    frame.data.resize(std::size_t(w) * std::size_t(h) * 3 / 2);
    const std::size_t luma = std::size_t(w) * std::size_t(h), quarter = luma / 4;
    for (std::size_t i = 0; i < luma; ++i) frame.data[i] = std::uint8_t(i);
    for (std::size_t i = 0; i < quarter; ++i) {
        frame.data[luma + i] = std::uint8_t(100 + i);
        frame.data[luma + quarter + i] = std::uint8_t(200 + i);
    }
    return media::convertToBiPlanar(frame);
}

TEST(CallVideoFramesTest, ACameraBufferBecomesI420TurnedAQuarterClockwise) {
    CallFrameBuffer buffer;
    auto camera = numberedBuffer(352, 288);
    ASSERT_GT(camera.bytesPerRow[0], 352);  // padded rows are skipped
    ASSERT_TRUE(copyBiPlanarToI420(camera, buffer));
    EXPECT_EQ(buffer.i420.size(), 152064u);
    EXPECT_EQ(buffer.rotated.size(), 152064u);

    // 4 x 2: luma 0 1 2 3 / 4 5 6 7, one chroma row of two pairs.
    ASSERT_TRUE(copyBiPlanarToI420(numberedBuffer(4, 2), buffer));
    EXPECT_EQ(buffer.i420, (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 100, 101, 200, 201}));
    rotateI420Clockwise(buffer.i420.data(), buffer.rotated.data(), 4, 2);
    EXPECT_EQ(buffer.rotated, (std::vector<std::uint8_t>{4, 0, 5, 1, 6, 2, 7, 3, 100, 101, 200, 201}));

    // The partner's side turns it back.
    std::vector<std::uint8_t> back(buffer.rotated.size());
    rotateI420CounterClockwise(buffer.rotated.data(), back.data(), 4, 2);
    EXPECT_EQ(back, buffer.i420);

    // A frame of another size gets buffers of its own size.
    ASSERT_TRUE(copyBiPlanarToI420(numberedBuffer(6, 4), buffer));
    EXPECT_EQ(buffer.i420.size(), 36u);
    EXPECT_EQ(buffer.rotated.size(), 36u);
    rotateI420Clockwise(buffer.i420.data(), buffer.rotated.data(), 6, 4);
    // Luma row 0 of the output is input column 0 read bottom up; the U plane (3 x 2) turns alike.
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.rotated.begin(), buffer.rotated.begin() + 4),
              (std::vector<std::uint8_t>{18, 12, 6, 0}));
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.rotated.begin() + 24, buffer.rotated.begin() + 30),
              (std::vector<std::uint8_t>{103, 100, 104, 101, 105, 102}));
    back.resize(buffer.rotated.size());
    rotateI420CounterClockwise(buffer.rotated.data(), back.data(), 6, 4);
    EXPECT_EQ(back, buffer.i420);

    // What cannot be read is dropped, and the buffers keep the last good size.
    media::PixelBuffer empty;
    auto shortPlanes = numberedBuffer(6, 4);
    shortPlanes.planes[1].resize(10);
    auto odd = numberedBuffer(6, 4);
    odd.width = 5;
    for (const auto* bad : {&empty, &shortPlanes, &odd}) {
        EXPECT_FALSE(copyBiPlanarToI420(*bad, buffer));
        EXPECT_EQ(buffer.i420.size(), 36u);
    }
}

}  // namespace
}  // namespace kovi::testing
