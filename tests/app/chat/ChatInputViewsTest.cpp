/*
 * Checks the two views a chat offers for input, the overlay shown while a voice message is
 * recorded and the emoji keyboard, and the static helpers behind them. The overlay tests call its
 * button handlers directly, feed the shared audio session a tone or silence, and advance the loop
 * so the overlay's timer can pick a level picture. The session and the device manager are shared
 * by the whole process, so tests that start a recording set permission and source first and cancel
 * the recording at the end. The keyboard test taps real buttons and reads what reached a small
 * delegate, which edits its text with the same deletion helper that the last test checks by
 * itself.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/chat/DXFaceView.hpp"
#include "app/chat/DXRecordView.hpp"
#include "app/chat/IMCDDeviceManager.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/media/AudioSession.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/platform/media/MediaTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using kovi::testing::matchesSnapshot;

class ChatInputViewsTest : public kovi::testing::MediaTest {
protected:
    // A chat-like backdrop the size of the screen's table, to draw an overlay on.
    std::shared_ptr<ui::View> backdrop() {
        // The backdrop goes into the window at once, so views added to it later are already on
        // screen.
        auto view = ui::makeView({{0, 0}, {320, 400}});
        view->setBackgroundColor(gfx::Color::fromRGB(235, 235, 235));
        window->addSubview(view);
        return view;
    }
};

TEST(RecordLevelPictures, EachStepOfTheLevelTakesTheLowerPicture) {
    struct Case {
        double level;
        int picture;
    };
    const std::vector<Case> cases = {
        {-1, 1},    {0, 1},      {0.0001, 2}, {0.05, 2},   {0.0501, 3}, {0.10, 3},   {0.1001, 4},
        {0.15, 4},  {0.30, 7},   {0.55, 12},  {0.5501, 13}, {0.70, 15},  {0.85, 18},  {0.8501, 19},
        {0.90, 19}, {0.9001, 20}, {0.95, 20},  {1.0, 20},
    };
    for (const auto& c : cases) {
        char name[32];
        // The number is padded to three digits, so 4 gives VoiceSearchFeedback004. The longest
        // name needs 22 characters and its terminator, which the buffer holds.
        std::snprintf(name, sizeof name, "VoiceSearchFeedback%03d", c.picture);
        EXPECT_EQ(DXRecordView::imageNameForLevel(c.level), name) << c.level;
    }
}

TEST_F(ChatInputViewsTest, TheOverlayFollowsTheMicrophoneWhileTheButtonIsHeld) {
    auto overlay = ui::makeView<DXRecordView>({{90, 130}, {140, 140}});
    backdrop()->addSubview(overlay);
    const auto silent = gfx::Image::named("VoiceSearchFeedback001");
    const auto loud = gfx::Image::named("VoiceSearchFeedback020");
    // Both pictures must load, or the comparisons below could pass by finding two empty images
    // equal.
    ASSERT_TRUE(silent && loud) << "the level pictures ship with the app";

    // No recording could start: the timer runs and shows the silent picture.
    overlay->recordButtonTouchDown();
    EXPECT_TRUE(overlay->isTimerRunning());
    // The picture changes on the overlay's timer, so the loop has to move on before the image is
    // read.
    loop().advance(0.05);
    EXPECT_EQ(overlay->recordAnimationView()->image(), silent);
    overlay->recordButtonTouchUpInside();
    EXPECT_FALSE(overlay->isTimerRunning());

    auto& session = media::AudioSession::sharedInstance();
    // Permission and source are in place before the recording starts, so it has a tone to measure
    // from the beginning.
    session.setRecordPermission(media::RecordPermission::Granted);
    session.setInputSource(media::AudioSource::tone(440, 1.0));
    IMCDDeviceManager::sharedInstance().asyncStartRecordingWithFileName("held", {});
    overlay->recordButtonTouchDown();
    loop().advance(0.05);
    EXPECT_EQ(overlay->recordAnimationView()->image(), loud);
    // The source can change while recording. A tone of 0.12 lies between 0.10 and 0.15, hence
    // picture 4 after the next advance.
    session.setInputSource(media::AudioSource::tone(440, 0.12));
    loop().advance(0.05);
    EXPECT_EQ(overlay->recordAnimationView()->image(), gfx::Image::named("VoiceSearchFeedback004"));
    // Letting go outside the button must stop the timer just as letting go inside does.
    overlay->recordButtonTouchUpOutside();
    EXPECT_FALSE(overlay->isTimerRunning());
    // The overlay's handlers do not stand for the end of the recording here; the test cancels it
    // itself, since the shared manager outlives the test.
    IMCDDeviceManager::sharedInstance().cancelCurrentRecording();
}

// Held over the chat's bubbles, the overlay stays one grey whatever lies
// under it, and a silent microphone leaves its level column low: the places
// of the upper bars show the overlay's plain grey.
TEST_F(ChatInputViewsTest, TheOverlayHidesTheBubblesUnderItAndStaysLowInSilence) {
    auto screen = backdrop();
    auto bubble = ui::makeView({{0, 150}, {320, 60}});
    bubble->setBackgroundColor(gfx::Color::fromRGB(178, 232, 234));
    screen->addSubview(bubble);
    auto overlay = ui::makeView<DXRecordView>({{90, 130}, {140, 140}});
    // Added after the bubble, the overlay is drawn above it. It covers y 130 to 270 and the bubble
    // covers 150 to 210, so parts of the overlay lie over the bubble and parts over plain ground.
    screen->addSubview(overlay);
    auto& session = media::AudioSession::sharedInstance();
    session.setRecordPermission(media::RecordPermission::Granted);
    session.setInputSource(media::AudioSource::silence());
    IMCDDeviceManager::sharedInstance().asyncStartRecordingWithFileName("quiet", {});
    overlay->recordButtonTouchDown();
    loop().advance(0.05);
    // A running recording of silence shows picture 2, whereas picture 1 appears when nothing
    // records, as in the test before.
    EXPECT_EQ(overlay->recordAnimationView()->image(), gfx::Image::named("VoiceSearchFeedback002"));

    const auto drawn = ui::render(*screen);
    ASSERT_TRUE(drawn);
    // A point of the screen, in the picture's pixels.
    auto at = [&](double x, double y) { return drawn->pixelAt(int(x * 2), int(y * 2)); };
    const auto overGround = at(93, 140);
    // Both points lie three points inside the overlay's left edge. Only the one at y 180 has the
    // bubble behind it, so equal colours mean that nothing shows through.
    const auto overBubble = at(93, 180);
    EXPECT_EQ(overBubble, overGround) << "the bubble shows through the overlay";
    for (double y : {155.5, 176.5, 197.5}) {  // the places of the top, a middle and a lower bar
        EXPECT_EQ(at(175, y), overBubble) << "a bar stands at " << y << " in silence";
    }
    // This place must differ from the plain grey; otherwise the checks above would also pass with
    // no level column drawn at all.
    EXPECT_NE(at(175, 230.5), overBubble) << "the lowest bar shows";
    overlay->recordButtonTouchUpInside();
    IMCDDeviceManager::sharedInstance().cancelCurrentRecording();
}

TEST_F(ChatInputViewsTest, DraggingOutAndBackChangesTheHint) {
    auto overlay = ui::makeView<DXRecordView>({{90, 130}, {140, 140}});
    auto screen = backdrop();
    screen->addSubview(overlay);
    auto& session = media::AudioSession::sharedInstance();
    session.setRecordPermission(media::RecordPermission::Granted);
    // A steady tone keeps the level picture the same, so the two snapshots differ by the drag
    // alone.
    session.setInputSource(media::AudioSource::tone(440, 0.42));
    IMCDDeviceManager::sharedInstance().asyncStartRecordingWithFileName("hint", {});
    overlay->recordButtonTouchDown();
    loop().advance(0.05);
    EXPECT_EQ(overlay->textLabel()->text(), "手指上滑，取消发送");
    EXPECT_EQ(overlay->textLabel()->backgroundColor(), gfx::Color::clear());
    EXPECT_TRUE(matchesSnapshot(*ui::render(*screen), "chat/record_overlay_inside"));

    // Dragging out swaps both the words and the background, so each is checked again after coming
    // back in.
    overlay->recordButtonDragOutside();
    EXPECT_EQ(overlay->textLabel()->text(), "松开手指，取消发送");
    EXPECT_EQ(overlay->textLabel()->backgroundColor(), gfx::Color::red());
    EXPECT_TRUE(matchesSnapshot(*ui::render(*screen), "chat/record_overlay_outside"));

    overlay->recordButtonDragInside();
    EXPECT_EQ(overlay->textLabel()->text(), "手指上滑，取消发送");
    EXPECT_EQ(overlay->textLabel()->backgroundColor(), gfx::Color::clear());
    overlay->recordButtonTouchUpInside();
    IMCDDeviceManager::sharedInstance().cancelCurrentRecording();
}

// Stands in for the input bar.
class InputBar : public DXFaceDelegate {
public:
    // The event is recorded before the text changes. On a deletion the text argument is ignored,
    // and a missing face counts as an empty string instead of failing.
    void selectedFacialView(const std::optional<std::string>& text, bool isDelete) override {
        events.push_back(isDelete ? "delete" : "face " + text.value_or(""));
        if (isDelete) {
            // Deletion takes a whole visible character, not a byte, so an emoji of several bytes
            // goes in one press.
            input = DXFaceView::textAfterDelete(input);
        } else {
            input += text.value_or("");
        }
    }
    // Sending only records the event and leaves the input as it was, so the test can still read
    // the text afterwards.
    void sendFace() override { events.push_back("send"); }
    std::vector<std::string> events;
    std::string input;
};

TEST_F(ChatInputViewsTest, TheKeyboardReportsFacesDeletionAndSending) {
    auto keyboard = ui::makeView<DXFaceView>({{0, 46}, {320, 200}});
    auto bar = std::make_shared<InputBar>();
    keyboard->setDelegate(bar);
    window->addSubview(keyboard);
    runLoop();

    auto& facial = *keyboard->facialView();
    // The faces sit 5 points in from each edge: 320 by 200 leaves 310 by 190.
    EXPECT_EQ(facial.frame(), (gfx::Rect{{5, 5}, {310, 190}}));
    // Gives null both when no view has the tag and when the tagged view is not a button.
    auto key = [&](int tag) { return std::dynamic_pointer_cast<ui::Button>(facial.viewWithTag(tag)); };
    ASSERT_TRUE(key(8));
    // Row 1, column 0 is the ninth face; the grid is 8 by 5 of 38.75 x 38 points.
    EXPECT_EQ(key(8)->frame(), (gfx::Rect{{0, 38}, {38.75, 38}}));
    // Tag 34 is in row 4, column 2, since 34 = 4 * 8 + 2: x is 2 * 38.75 = 77.5 and y is 4 * 38 =
    // 152. It is the last face, so the next tag finds nothing.
    EXPECT_EQ(key(34)->frame(), (gfx::Rect{{77.5, 152}, {38.75, 38}}));
    EXPECT_FALSE(facial.viewWithTag(35));
    ASSERT_TRUE(ui::testing::tap(*key(8)));
    ASSERT_TRUE(ui::testing::tap(*key(29)));
    ASSERT_TRUE(ui::testing::tap(*key(FacialView::kDeleteKeyTag)));
    auto send = ui::testing::findButton(facial, "发送");
    ASSERT_TRUE(send);
    // The send button lies in the last row, 5 points in from its top and bottom: 152 + 5 = 157 and
    // 38 - 10 = 28. It ends at 271.25, where column 7 begins.
    EXPECT_EQ(send->frame(), (gfx::Rect{{222.5, 157}, {48.75, 28}}));
    ASSERT_TRUE(ui::testing::tap(*send));
    EXPECT_EQ(bar->events, (std::vector<std::string>{"face 😳", "face 😍", "delete", "send"}));
    // Two faces were typed and the deletion took the second, leaving the first.
    EXPECT_EQ(bar->input, "😳");

    // Being an emoji is not enough: the keyboard's own 😍 counts as a face, another emoji and a
    // bracketed code do not.
    EXPECT_TRUE(keyboard->stringIsFace("😍"));
    EXPECT_FALSE(keyboard->stringIsFace("😀"));
    EXPECT_FALSE(keyboard->stringIsFace("[:D]"));
    EXPECT_TRUE(matchesSnapshot(*ui::render(*keyboard), "chat/emoji_keyboard"));
}

// The helper must cut at the boundaries a reader sees. The accented e is two code points in three
// bytes; removing just the last code point would leave a bare e, and removing a byte would leave
// broken UTF-8. Empty text stays empty.
TEST(EmojiInput, DeletingRemovesTheLastWholeCharacter) {
    struct Case {
        std::string text;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"a", ""},
        {"ab", "a"},
        {"你好", "你"},
        {"a😊", "a"},
        {"😊😊", "😊"},
        {"👍🏽", ""},                    // a thumb with its skin tone
        {"x👨‍👩‍👧", "x"},                // a family joined by zero-width joiners
        {"🇨🇳🇨🇳", "🇨🇳"},                // flags are pairs of regional letters
        {"e\xCC\x81", ""},              // e and its combining accent
        {"[):]", "[):"},                // a code is plain text
    };
    for (const auto& c : cases) EXPECT_EQ(DXFaceView::textAfterDelete(c.text), c.after) << c.text;
}

}  // namespace
