/*
 * Exercises the shared button maker, the key click and the fixed fonts and colours. The fixture
 * tests use its window and the pictures it has drawn into its own bundle folder, which is where
 * the button's picture names are looked up. The value test needs neither, so it runs without the
 * fixture.
 */
#include "app/foundation/GlobaParamManager.hpp"

#include "platform/media/SystemSound.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/foundation/FoundationTestSupport.hpp"

namespace {

class GlobaParamManagerTest : public kovi::testing::FoundationUiTest {};

TEST_F(GlobaParamManagerTest, TheKeyClickPlaysTheKeyboardsSystemSound) {
    // Clears the record first, so the count of one below belongs to this call alone.
    media::testing::resetSystemSounds();
    GlobaParamManager::playKeySound();
    auto played = media::testing::playedSounds();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].id, 1104u);
}

TEST_F(GlobaParamManagerTest, TheImageButtonShowsItsPicturesAndSendsItsAction) {
    int taps = 0;
    auto button = GlobaParamManager::addUIButton({0, 0, 44, 44}, "back", "Item_narck", [&] { ++taps; });
    EXPECT_EQ(button->frame(), gfx::Rect(0, 0, 44, 44));
    EXPECT_TRUE(button->imageForState(ui::ControlState::Normal));
    // The two pictures are drawn in different colours, so unequal images show that the second name
    // really feeds the pressed state. It goes in as an image, not as a background.
    EXPECT_NE(button->imageForState(ui::ControlState::Highlighted), button->imageForState(ui::ControlState::Normal));
    EXPECT_FALSE(button->backgroundImageForState(ui::ControlState::Highlighted));
    EXPECT_EQ(button->backgroundColor(), gfx::Color::clear());
    window->addSubview(button);
    EXPECT_TRUE(ui::testing::tap(*button));
    EXPECT_EQ(taps, 1);

    auto plain = GlobaParamManager::addUIButton({0, 0, 44, 44}, "back", "", {});
    EXPECT_EQ(plain->imageForState(ui::ControlState::Highlighted), plain->imageForState(ui::ControlState::Normal));
}

TEST(GlobaParamManagerValuesTest, FixedFontsAndColours) {
    EXPECT_EQ(GlobaParamManager::navBarTitleFont().face(), gfx::FontFace::LatinSansBold);
    EXPECT_EQ(GlobaParamManager::navBarTitleFont().pointSize(), 20);
    EXPECT_EQ(GlobaParamManager::navsegMentTitleFont(), gfx::Font::boldSystem(12));
    EXPECT_EQ(GlobaParamManager::SaleCellTextColor_2(), gfx::Color::fromRGB(53, 187, 176));
}

}  // namespace
