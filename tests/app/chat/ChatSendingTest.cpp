// Sending from the chat screen as the member does, through the hub's server
// on 127.0.0.1: "me" on the screen, the partner on a client of its own that
// fetches what arrives over HTTP as the app would. Pictures from the album,
// voice from the talk button, movies from the camera and places from the
// location screen.

#include "app/chat/ChatViewController.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/chat/DXChatBarMoreView.hpp"
#include "app/chat/IMCDDeviceManager.hpp"
#include "app/chat/IMVoiceConverter.hpp"
#include "platform/base/Files.hpp"
#include "platform/base/UserDefaults.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/media/AudioOutput.hpp"
#include "platform/media/AudioSession.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/Location.hpp"
#include "platform/media/MovieAsset.hpp"
#include "platform/media/PhotoLibrary.hpp"
#include "platform/media/testing/TestMovie.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/chat/ChatScreenTestSupport.hpp"

namespace kovi::testing {
namespace {

// Tests act on the screen's own objects, let the run loop settle, then compare the sender's rows
// with what Bob's client holds. The media singletons are set up here and adjusted in the tests
// before the step that uses them. A failed ASSERT inside a void helper returns from that helper
// alone, so the calling test carries on; helpers with a result hand back null or an empty string
// instead, which the caller must check.
class ChatSendingTest : public ChatScreenTest {
protected:
    // The constructor runs anew for each test, so each starts with permission granted, a steady
    // tone as the microphone and silent output. Tests that need another permission override it
    // before pressing the talk button.
    ChatSendingTest() : ChatScreenTest(HubLink::Loopback) {
        media::AudioOutput::setMode(media::AudioOutput::Mode::Silent);
        session().setRecordPermission(media::RecordPermission::Granted);
        session().setInputSource(media::AudioSource::tone(440, 0.5));
        base::Files::makeDirectories(base::Files::tmp());
    }

    static media::AudioSession& session() { return media::AudioSession::sharedInstance(); }
    static base::RunLoop& loop() { return base::RunLoop::main(); }
    // The cast is unchecked: the tool bar's moreView must really be a DXChatBarMoreView. The
    // reference is good only while the tool bar holds on to that view.
    DXChatBarMoreView& morePanel() { return *std::static_pointer_cast<DXChatBarMoreView>(chat->chatToolBar->moreView); }

    // The newest message the partner holds from "me", once it is of `kind`.
    im::ImMessagePtr arrivedAtBob(im::ImBodyKind kind) {
        // Each poll overwrites this with the newest message, so an older one of the right kind
        // behind a newer one of another kind does not count.
        im::ImMessagePtr got;
        EXPECT_TRUE(runUntil([&] {
            got = latestOf(partner(kBob), "me");
            return got && !got->messageBodies.empty() && got->messageBodies.front().kind == kind;
        })) << "nothing of kind " << int(kind) << " arrived";
        // After a timeout `got` may still hold a message of another kind, so the test is repeated
        // and the caller receives null rather than the wrong message.
        return got && !got->messageBodies.empty() && got->messageBodies.front().kind == kind ? got : nullptr;
    }
    // The partner's copy of the message's attachment, fetched from the hub.
    std::string fetchedAtBob(const im::ImMessagePtr& message) {
        bool done = false;
        im::ImErrorOpt failure;
        // The fetch ends in a callback, so the loop has to run until `done` is set. The
        // attachment's local path is read from the same message object only after that.
        partner(kBob).chatManager().fetchMessage(message, [&](const im::ImMessagePtr&, const im::ImErrorOpt& error) {
            failure = error;
            done = true;
        });
        EXPECT_TRUE(runUntil([&] { return done; }));
        EXPECT_FALSE(failure) << (failure ? failure->description : "");
        const auto& attachment = message->messageBodies.front().attachment;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test: the attachment must be addressed at the loopback hub.
        EXPECT_EQ(attachment.remotePath.rfind("http://127.0.0.1:", 0), 0u) << attachment.remotePath;
        // An unreadable file becomes an empty string, so it shows up in the caller's checks on
        // size or content.
        return base::Files::read(attachment.localPath).value_or("");
    }
    bool bobHoldsNothing() { return latestOf(partner(kBob), "me") == nullptr; }
    // The partner holds a movie from "me" and fetches it whole: an MP4 of
    // pictures, `seconds` long.
    void expectMp4AtBob(double seconds) {
        auto got = arrivedAtBob(im::ImBodyKind::Video);
        ASSERT_TRUE(got);
        auto bytes = fetchedAtBob(got);
        // More than eight bytes are needed before the next line cuts out bytes 4 to 7. An MP4
        // opens with a four-byte box size followed by the box type, here "ftyp".
        ASSERT_GT(bytes.size(), 8u);
        EXPECT_EQ(bytes.substr(4, 4), "ftyp");
        auto movie = media::loadMovie(got->messageBodies.front().attachment.localPath);
        ASSERT_TRUE(movie.ok());
        EXPECT_TRUE(movie.value().hasVideo);
        // The test clips run at ten frames a second, so 0.15 s allows the converted movie to be
        // off by one frame, but not by two.
        EXPECT_NEAR(movie.value().duration, seconds, 0.15);
    }

    // The member records `movie` with the chat's camera in its 视频 mode.
    void filmWithTheCamera(const std::filesystem::path& movie) {
        // The camera films nothing real: it hands over this file, so the clip has to be set before
        // the capture starts.
        media::Camera::shared().setMovie(movie);
        chat->moreViewTakePicAction(morePanel());
        settleChat();
        ASSERT_TRUE(chat->imagePicker);
        // The vectors are compared whole, so the picker must offer exactly these two types, with
        // pictures first.
        EXPECT_EQ(chat->imagePicker->mediaTypes(),
                  (std::vector<std::string>{media::kMediaTypeImage, media::kMediaTypeMovie}));
        ASSERT_TRUE(chat->imagePicker->startVideoCapture());
        loop().advance(1);
        chat->imagePicker->stopVideoCapture();
        settleChat();
    }

    void toVoiceMode() {
        ASSERT_TRUE(ui::testing::tap(*chat->chatToolBar->styleChangeButton));
        settleChat();
        // The talk button must be showing before talk() presses it. Checking here tells a failed
        // switch of mode apart from a failed recording.
        ASSERT_FALSE(chat->chatToolBar->recordButton->isHidden());
    }
    // Holds the talk button for `seconds` on the run loop's clock.
    void talk(double seconds) {
        ASSERT_TRUE(ui::testing::longPress(*chat->chatToolBar->recordButton, seconds));
        settleChat();
    }

    std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        // With the error code passed in, a folder that does not exist gives an empty list instead
        // of an exception.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) files.push_back(entry.path());
        // Directory order is unspecified; sorting lets callers compare the list with an expected
        // one.
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_F(ChatSendingTest, APictureFromTheAlbumArrivesAtThePartnerWhole) {
    auto& library = media::PhotoLibrary::shared();
    library.setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    // The left half is red and the right half blue, with the edge at x = 240. A blank, mirrored or
    // badly cropped picture would therefore fail the later checks at x = 100 and x = 380.
    gfx::Canvas canvas({480, 360});
    canvas.fillRect({{0, 0}, {480, 360}}, gfx::Color::fromRGB(200, 40, 40));
    canvas.fillRect({{240, 0}, {240, 360}}, gfx::Color::fromRGB(40, 40, 200));
    ASSERT_TRUE(library.addPhoto(*canvas.image()));
    // The result is dropped; the call is made for its effect, ahead of the sending.
    partner(kBob);
    open(kBob);

    chat->moreViewPhotoAction(morePanel());
    settleChat();
    ASSERT_TRUE(chat->imagePicker);
    // The stored flag and the chat's invisible state are both on while the picker is up. They are
    // checked again after delivery, when both must be off, so a path that forgets to reset either
    // one fails.
    EXPECT_TRUE(base::UserDefaults::standard().boolForKey(ChatViewController::kShowPickerKey));
    EXPECT_TRUE(chat->isInvisible());
    chat->imagePicker->pickAsset(library.assets().back());
    // lastModel() is null until a row exists, so it is tested before its status is read. The row
    // keeps the delivery state as an int, hence the cast.
    ASSERT_TRUE(waitForRows([&] { return lastModel() && lastModel()->status() == int(im::ImDeliveryState::Delivered); }));
    EXPECT_EQ(lastModel()->type, int(im::ImBodyKind::Image));
    EXPECT_FALSE(base::UserDefaults::standard().boolForKey(ChatViewController::kShowPickerKey));
    EXPECT_FALSE(chat->isInvisible());
    EXPECT_EQ(ui::testing::topViewController(), chat);

    auto got = arrivedAtBob(im::ImBodyKind::Image);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->messageBodies.front().attachment.displayName, "image.jpg");
    auto bytes = fetchedAtBob(got);
    auto picture = gfx::Image::fromData(bytes);
    ASSERT_TRUE(picture) << bytes.size() << " bytes";
    EXPECT_EQ(picture->pixelWidth(), 480);
    EXPECT_EQ(picture->pixelHeight(), 360);
    // JPEG at 0.6 keeps the halves' colours near enough.
    auto left = picture->pixelAt(100, 180);
    auto right = picture->pixelAt(380, 180);
    // The strong channel was drawn at 200 of 255, about 0.78, and the weak one at 40, about 0.16.
    // The limits 0.6 and 0.3 leave room for JPEG loss on both sides, yet still tell red from blue.
    EXPECT_GT(left.r(), 0.6);
    EXPECT_LT(left.b(), 0.3);
    EXPECT_GT(right.b(), 0.6);
    EXPECT_LT(right.r(), 0.3);
}

TEST_F(ChatSendingTest, AVoiceHeldForTwoAndAHalfSecondsTravelsAsAmrAndPlaysAtThePartner) {
    partner(kBob);
    open(kBob);
    toVoiceMode();
    talk(2.5);
    ASSERT_TRUE(waitForRows([&] { return lastModel() && lastModel()->status() == int(im::ImDeliveryState::Delivered); }));
    EXPECT_EQ(lastModel()->type, int(im::ImBodyKind::Voice));
    ASSERT_TRUE(lastModel()->message);
    // The duration is in whole seconds: a hold of 2.5 s is reported as 2, both here and in the
    // partner's copy. The audio itself keeps its full length, as the size check below shows.
    EXPECT_EQ(lastModel()->message->messageBodies.front().duration, 2);
    EXPECT_EQ(lastModel()->message->messageBodies.front().attachment.displayName, "audio");
    EXPECT_FALSE(IMCDDeviceManager::sharedInstance().isRecording());

    auto got = arrivedAtBob(im::ImBodyKind::Voice);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->messageBodies.front().duration, 2);
    // Voices come down by themselves; what came is the AMR the hub was given:
    // the magic, then 2.5 s at 8 kHz in frames of 160 samples, 32 bytes each.
    ASSERT_TRUE(runUntil([&] { return got->messageBodies.front().attachment.downloadState == im::ImDownloadState::Succeeded; }));
    const auto amrPath = got->messageBodies.front().attachment.localPath;
    const auto amr = base::Files::read(amrPath).value_or("");
    EXPECT_EQ(amr.substr(0, 6), "#!AMR\n");
    // 2.5 s at 8000 samples a second is 20,000 samples, or 125 frames of 160. The file is then 6 +
    // 4000 = 4006 bytes, so one lost or extra frame fails the test.
    EXPECT_EQ(amr.size(), 6u + 125u * 32u);
    EXPECT_TRUE(IMVoiceConverter::isAMRFile(amrPath));

    // The partner's phone plays it to its end.
    IMCDDeviceManager partnerPhone;
    bool ended = false;
    std::optional<base::Error> failure;
    partnerPhone.asyncPlayingWithPath(amrPath, [&](std::optional<base::Error> error) {
        failure = error;
        ended = true;
    });
    EXPECT_TRUE(partnerPhone.isPlaying());
    // The two steps bracket the end of the sound: at 2.4 s the 2.5 s voice must still be playing,
    // and at 2.6 s its completion must have run without an error.
    loop().advance(2.4);
    EXPECT_FALSE(ended);
    loop().advance(0.2);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(failure);
}

TEST_F(ChatSendingTest, ARecordingUnderASecondSendsNothingAndTheTalkButtonRestsForASecond) {
    partner(kBob);
    open(kBob);
    toVoiceMode();
    // Just under the one-second minimum, so the recording does start but is too short to send.
    talk(0.9);
    ASSERT_TRUE(waitForRows([&] {
        auto huds = ScreenSteps::huds();
        return std::find(huds.begin(), huds.end(), "录音时间太短") != huds.end();
    })) << ::testing::PrintToString(ScreenSteps::huds());
    EXPECT_FALSE(chat->chatToolBar->recordButton->isEnabled());
    // The rest is bracketed too: 0.9 s after the notice was seen the button is still off, and at
    // 1.1 s it is on again and the notice has gone.
    loop().advance(0.9);
    EXPECT_FALSE(chat->chatToolBar->recordButton->isEnabled());
    loop().advance(0.2);
    EXPECT_TRUE(chat->chatToolBar->recordButton->isEnabled());
    EXPECT_TRUE(ScreenSteps::huds().empty()) << ::testing::PrintToString(ScreenSteps::huds());
    // The loop is given time to settle before the absence checks, so that a message sent late
    // would still be caught.
    settleChat();
    EXPECT_TRUE(chat->dataSource.empty());
    EXPECT_TRUE(bobHoldsNothing());

    // Once rested, the button records again.
    talk(1.5);
    ASSERT_TRUE(waitForRows([&] { return lastModel() && lastModel()->status() == int(im::ImDeliveryState::Delivered); }));
    EXPECT_EQ(lastModel()->type, int(im::ImBodyKind::Voice));
}

TEST_F(ChatSendingTest, ARecordingThatCannotBeConvertedSaysSoAndSendsNothing) {
    partner(kBob);
    open(kBob);
    toVoiceMode();
    auto& recordView = *chat->chatToolBar->recordView;
    // The recording actions are called directly instead of through talk(), because the test has to
    // step in between start and finish. At 1.5 s the recording is long enough, so shortness cannot
    // be why nothing is sent.
    chat->didStartRecordingVoiceAction(recordView);
    loop().advance(1.5);
    // The wave being recorded gets no AMR twin: its place is taken.
    std::filesystem::path wave;
    // The file's name is not known to the test, so the wave is looked for by its extension. If
    // there were several, the last in sorted order would be taken.
    for (const auto& file : filesIn(base::Files::library() / "appdata" / "chatbuffer")) {
        if (file.extension() == ".wav") wave = file;
    }
    ASSERT_FALSE(wave.empty());
    // A directory now sits at the path where the AMR file would be written, so the converter
    // cannot create it. The path is copied first because replace_extension changes the object it
    // is called on.
    std::filesystem::create_directories(std::filesystem::path(wave).replace_extension(".amr"));
    chat->didFinishRecoingVoiceAction(recordView);
    ASSERT_TRUE(waitForRows([&] {
        auto huds = ScreenSteps::huds();
        return std::find(huds.begin(), huds.end(), "语音转换失败") != huds.end();
    })) << ::testing::PrintToString(ScreenSteps::huds());
    const auto huds = ScreenSteps::huds();
    // The failed conversion must show its own notice and not be passed off as a recording that was
    // too short.
    EXPECT_EQ(std::find(huds.begin(), huds.end(), "录音时间太短"), huds.end());
    settleChat();
    EXPECT_TRUE(chat->dataSource.empty());
    EXPECT_TRUE(bobHoldsNothing());
}

TEST_F(ChatSendingTest, ACallOrLeavingTheAppEndsARecordingWithoutSendingIt) {
    struct Case {
        const char* what;
        std::function<void()> interrupt;
        bool ends;
    };
    // The last case is the counterpart: the end of an interruption must leave the recording
    // running, and the voice is then sent. It has to stay last, because Bob's client serves all
    // the cases and bobHoldsNothing() would fail after an earlier delivery.
    const Case cases[] = {
        {"a call takes the sound", [] { session().reportInterruption(true); }, true},
        {"the app goes to the background", [] { ui::Application::sharedApplication().enterBackground(); }, true},
        {"the sound comes back", [] { session().reportInterruption(false); }, false},
    };
    partner(kBob);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(kBob);
        toVoiceMode();
        const auto& button = *chat->chatToolBar->recordButton;
        // Touches are sent to the window, so the button's centre is converted from its own
        // coordinates; a null target view stands for the window.
        const gfx::Point finger = button.convertPoint_toView(button.bounds().center(), nullptr);
        // The touch is sent in two parts, unlike in talk(), so that the interruption falls while
        // the finger is still down.
        window->sendTouch(ui::TouchPhase::Began, finger);
        // Held past the one-second minimum, so that if nothing is sent the interruption is the
        // reason, not the length.
        loop().advance(1.5);
        settleChat();
        ASSERT_TRUE(IMCDDeviceManager::sharedInstance().isRecording());
        ASSERT_TRUE(chat->chatToolBar->recordView && chat->chatToolBar->recordView->superview());

        c.interrupt();
        settleChat();
        EXPECT_EQ(IMCDDeviceManager::sharedInstance().isRecording(), !c.ends);
        // The record view object stays with the tool bar after it is taken off the screen; what
        // tells whether it is showing is its superview.
        EXPECT_EQ(chat->chatToolBar->recordView->superview() != nullptr, !c.ends);
        // The app is brought back before the finger lifts. This runs for each case, although only
        // one of them sent the app to the background.
        ui::Application::sharedApplication().enterForeground();
        window->sendTouch(ui::TouchPhase::Ended, finger);
        settleChat();
        if (c.ends) {
            // The lifted finger finds nothing to send and claims no short recording.
            const auto huds = ScreenSteps::huds();
            EXPECT_EQ(std::find(huds.begin(), huds.end(), "录音时间太短"), huds.end()) << ::testing::PrintToString(huds);
            EXPECT_TRUE(chat->dataSource.empty());
            EXPECT_TRUE(bobHoldsNothing());
        } else {
            ASSERT_TRUE(
                waitForRows([&] { return lastModel() && lastModel()->status() == int(im::ImDeliveryState::Delivered); }));
            EXPECT_EQ(lastModel()->type, int(im::ImBodyKind::Voice));
        }
        EXPECT_FALSE(IMCDDeviceManager::sharedInstance().isRecording());
    }
}

TEST_F(ChatSendingTest, WithoutTheMicrophoneNothingIsRecordedOrSentAndNoShortRecordingIsClaimed) {
    // `answer` is the reply to the permission question and matters only while the permission is
    // undetermined. `alert` and `sends` describe the first press.
    struct Case {
        const char* what;
        media::RecordPermission permission;
        bool answer;
        bool alert;
        // The press that asks records when the answer comes while it is held.
        bool sends;
    };
    // The case that sends comes last, since the ones before it check that Bob has received nothing
    // at all.
    const Case cases[] = {
        {"refused before", media::RecordPermission::Denied, false, true, false},
        {"refused when asked", media::RecordPermission::Undetermined, false, false, false},
        {"allowed when asked", media::RecordPermission::Undetermined, true, false, true},
    };
    partner(kBob);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        session().setRecordPermission(c.permission);
        session().setRecordPermissionAnswer(c.answer);
        open(kBob);
        toVoiceMode();
        talk(2);
        // The alert is expected only when access had been refused before this press. A member who
        // refuses in answer to the question is not told off straight away.
        auto alert = ui::testing::presentedAlert();
        EXPECT_EQ(alert.has_value(), c.alert);
        if (alert) {
            EXPECT_EQ(alert->title, "无法使用麦克风");
            EXPECT_EQ(alert->message, "请在“设置-隐私-麦克风”中允许访问麦克风");
            // The alert is dismissed so that it does not cover the screen for the next press.
            ASSERT_TRUE(ui::testing::tapAlertButton(0));
        }
        EXPECT_FALSE(IMCDDeviceManager::sharedInstance().isRecording());
        EXPECT_FALSE(chat->chatToolBar->recordView && chat->chatToolBar->recordView->superview());
        const auto huds = ScreenSteps::huds();
        EXPECT_EQ(std::find(huds.begin(), huds.end(), "录音时间太短"), huds.end()) << ::testing::PrintToString(huds);
        // The button must not be resting here: that pause belongs to recordings that were too
        // short, and these presses are not treated as such.
        EXPECT_TRUE(chat->chatToolBar->recordButton->isEnabled());
        if (c.sends) {
            ASSERT_TRUE(waitForRows([&] {
                return messageTexts().size() == 1u && lastModel() &&
                       lastModel()->status() == int(im::ImDeliveryState::Delivered);
            }));
            EXPECT_EQ(lastModel()->type, int(im::ImBodyKind::Voice));
            EXPECT_EQ(lastModel()->message->messageBodies.front().duration, 2);
        } else {
            EXPECT_TRUE(chat->dataSource.empty());
            EXPECT_TRUE(bobHoldsNothing());
        }

        // The next press follows the member's answer.
        talk(2);
        if (c.sends) {
            ASSERT_TRUE(waitForRows([&] {
                // The count is what proves the second voice. The row from the first press is
                // already Delivered, so the status alone would pass at once.
                return messageTexts().size() == 2u && lastModel() &&
                       lastModel()->status() == int(im::ImDeliveryState::Delivered);
            }));
            EXPECT_EQ(lastModel()->type, int(im::ImBodyKind::Voice));
        } else {
            EXPECT_TRUE(chat->dataSource.empty());
            // An alert is allowed here but not demanded; if one is up, it is closed so that the
            // left bar button can be reached.
            if (ui::testing::presentedAlert()) {
                ASSERT_TRUE(ui::testing::tapAlertButton(0));
            }
        }
        // The chat is left before the next case opens it afresh with another permission.
        ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
        settleChat();
    }
}

TEST_F(ChatSendingTest, AMovieFromTheCameraIsSentAsMp4AndOneThatCannotBeConvertedIsReportedAndKept) {
    auto& camera = media::Camera::shared();
    camera.setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    const auto clip = base::Files::library() / "clip.MOV";
    // Ten frames at ten a second make the one-second clip that expectMp4AtBob(1.0) looks for at
    // the end.
    ASSERT_TRUE(media::testing::writeTestMovie(clip, 10, 10));
    const auto broken = base::Files::library() / "broken.MOV";
    // 4096 letters under a movie's extension: the camera hands the file over like any clip, and
    // only the conversion finds out that it is no movie.
    ASSERT_TRUE(base::Files::writeAtomic(broken, std::string(4096, 'x')));
    partner(kBob);
    open(kBob);

    auto film = [&](const std::filesystem::path& movie) { filmWithTheCamera(movie); };

    // A file that is no movie: reported, nothing sent, the picked copy left.
    film(broken);
    ASSERT_TRUE(waitForRows([&] {
        auto huds = ScreenSteps::huds();
        return std::find(huds.begin(), huds.end(), "视频转换失败，未发送") != huds.end();
    })) << ::testing::PrintToString(ScreenSteps::huds());
    EXPECT_TRUE(chat->dataSource.empty());
    EXPECT_TRUE(bobHoldsNothing());
    const auto kept = filesIn(base::Files::tmp());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(base::Files::read(kept.front()), base::Files::read(broken));
    // The kept copy is removed by hand, because the listing after the second clip expects a single
    // file in the folder.
    std::filesystem::remove(kept.front());
    // The failure notice is cleared before the second clip is filmed.
    ScreenSteps::letHudsGo();

    // A real clip: the MP4 beside the picked copy is sent, the copy goes.
    film(clip);
    ASSERT_TRUE(waitForRows([&] { return lastModel() && lastModel()->status() == int(im::ImDeliveryState::Delivered); }));
    EXPECT_EQ(lastModel()->type, int(im::ImBodyKind::Video));
    const auto sent = lastModel()->message->messageBodies.front().attachment;
    EXPECT_EQ(sent.displayName, "video.mp4");
    // One comparison covers two rules: the picked copy is gone, and the only file left is the one
    // the sent message points to.
    EXPECT_EQ(filesIn(base::Files::tmp()), (std::vector<std::filesystem::path>{sent.localPath}));
    EXPECT_EQ(std::filesystem::path(sent.localPath).extension(), ".mp4");

    expectMp4AtBob(1.0);
}

// The desktop's camera gives its clip as MP4 already: the converted copy
// needs a name of its own, or the export finds its own input in the way.
TEST_F(ChatSendingTest, AMovieTheCameraGivesAsMp4AlreadyIsSentToo) {
    media::Camera::shared().setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    const auto clip = base::Files::library() / "camera-clip.mp4";
    ASSERT_TRUE(media::testing::writeTestMovie(clip, 10, 10));
    partner(kBob);
    open(kBob);

    filmWithTheCamera(clip);
    ASSERT_TRUE(waitForRows([&] { return lastModel() && lastModel()->status() == int(im::ImDeliveryState::Delivered); }))
        << ::testing::PrintToString(ScreenSteps::huds());
    EXPECT_EQ(lastModel()->type, int(im::ImBodyKind::Video));
    const auto sent = lastModel()->message->messageBodies.front().attachment;
    // Input and output share an extension here, so the extension proves little. The single file
    // left must be the very path in the sent message, which shows that the picked copy was removed
    // and not the converted one.
    EXPECT_EQ(filesIn(base::Files::tmp()), (std::vector<std::filesystem::path>{sent.localPath}));
    EXPECT_EQ(std::filesystem::path(sent.localPath).extension(), ".mp4");
    expectMp4AtBob(1.0);
}

// The camera keeps a clip of three seconds: in its 视频 mode the time over
// the lens stops at 00:00:03 and the recording ends there, and the three
// seconds go to the partner without the member stopping it.
TEST_F(ChatSendingTest, TheCamerasVideoModeEndsAtTheLengthOfItsClipAndSendsIt) {
    auto& camera = media::Camera::shared();
    camera.setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    const auto clip = base::Files::library() / "camera-clip.mp4";
    // Thirty frames at ten a second give three seconds, the length at which the recording should
    // stop.
    ASSERT_TRUE(media::testing::writeTestMovie(clip, 30, 10));
    camera.setMovie(clip);
    partner(kBob);
    open(kBob);

    // filmWithTheCamera() is not used because it stops the capture itself, and here the recording
    // has to end on its own.
    chat->moreViewTakePicAction(morePanel());
    settleChat();
    ASSERT_TRUE(chat->imagePicker);
    auto lens = chat->imagePicker->topViewController();
    ASSERT_TRUE(lens);
    auto video = ui::testing::findButton(*lens->view(), "视频");
    ASSERT_TRUE(video && ui::testing::tap(*video));
    std::shared_ptr<ui::Button> shutter;
    for (const auto& sub : lens->view()->subviews()) {
        auto button = std::dynamic_pointer_cast<ui::Button>(sub);
        // The shutter is recognised by its 66 by 66 size among the direct subviews of the lens. A
        // change to that size or to the nesting leaves the pointer null, and the next assertion
        // fails.
        if (button && button->frame().size == gfx::Size{66, 66}) shutter = button;
    }
    ASSERT_TRUE(shutter && ui::testing::tap(*shutter));
    ASSERT_TRUE(chat->imagePicker->isCapturingVideo());

    // At two seconds the capture must still be running, so an early stop is not mistaken for the
    // limit; one more second must end it.
    loop().advance(2);
    EXPECT_TRUE(ui::testing::findLabel(*lens->view(), "00:00:02"));
    EXPECT_TRUE(chat->imagePicker->isCapturingVideo());
    loop().advance(1);
    EXPECT_FALSE(chat->imagePicker->isCapturingVideo()) << "the recording ends at 00:00:03";
    ASSERT_TRUE(waitForRows([&] { return lastModel() && lastModel()->status() == int(im::ImDeliveryState::Delivered); }))
        << ::testing::PrintToString(ScreenSteps::huds());
    EXPECT_EQ(lastModel()->type, int(im::ImBodyKind::Video));
    EXPECT_EQ(ui::testing::topViewController(), chat);
    expectMp4AtBob(3.0);
    // Checked last, after all the waiting for delivery: a clock that had kept running would have
    // moved past three seconds by now.
    EXPECT_FALSE(ui::testing::findLabel(*lens->view(), "00:00:04"));
}

TEST_F(ChatSendingTest, APlaceFoundOnTheLocationScreenArrivesWithItsAddress) {
    auto& world = media::LocationServices::shared();
    world.setAuthorizationAnswer(true);
    // Only the coordinates are set; the address checked at the end is not supplied by the test but
    // comes from the lookup for this position.
    world.setPosition(media::Coordinate{31.2286, 121.4753});
    partner(kBob);
    open(kBob);
    chat->moreViewLocationAction(morePanel());
    settleChat();
    ASSERT_TRUE(std::dynamic_pointer_cast<LocationViewController>(ui::testing::topViewController()));
    // This gives the location screen time to find the position and its address before the right
    // bar button sends them.
    loop().advance(1);
    settleChat();
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    ASSERT_TRUE(waitForRows([&] { return lastModel() && lastModel()->status() == int(im::ImDeliveryState::Delivered); }));
    EXPECT_EQ(ui::testing::topViewController(), chat);
    EXPECT_EQ(lastModel()->type, int(im::ImBodyKind::Location));

    auto got = arrivedAtBob(im::ImBodyKind::Location);
    ASSERT_TRUE(got);
    const auto& place = got->messageBodies.front();
    // The coordinates are compared as equal doubles, so a format that rounded them on the way to
    // the partner would fail.
    EXPECT_DOUBLE_EQ(place.latitude, 31.2286);
    EXPECT_DOUBLE_EQ(place.longitude, 121.4753);
    EXPECT_EQ(place.address, "上海博物馆");
}

}  // namespace
}  // namespace kovi::testing
