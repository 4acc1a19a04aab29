/*
 * Chooses bundle images by the main screen's height in points, makes stretchable ones and hands
 * images to the photo album. The heights are compared for exact equality, so a screen of an
 * unlisted height falls through to the default picture. Nothing is cached here: each call reads
 * the screen and looks the name up again.
 */
#include "app/foundation/UIImage+Extend.hpp"

#include <cmath>
#include <string>

#include "platform/media/PhotoLibrary.hpp"
#include "platform/ui/Screen.hpp"

std::shared_ptr<gfx::Image> launchImage() {
    bool tall = ui::Screen::mainScreen().bounds().height() == 568;
    return gfx::Image::named(tall ? "LaunchImage-700-568h" : "LaunchImage-700");
}

std::shared_ptr<gfx::Image> deviceImageNamed(std::string_view name) {
    double height = ui::Screen::mainScreen().bounds().height();
    std::string sized(name);
    // For the name "bg", a screen 667 points high looks up "bg_ip6" first and "bg" after that.
    if (height == 568) sized += "_ip5";
    if (height == 667) sized += "_ip6";
    if (height == 736 || height == 414) sized += "_ip6p";
    if (auto image = gfx::Image::named(sized)) return image;
    return gfx::Image::named(name);
}

std::shared_ptr<gfx::Image> resizeWithImageName(std::string_view name, double leftCap, double topCap) {
    auto image = gfx::Image::named(name);
    if (!image) return nullptr;
    // The caps are cut to whole points: an image 25 points wide with a left cap of 0.5 gets 12,
    // not 12.5.
    return image->stretchable(std::trunc(image->size().width * leftCap), std::trunc(image->size().height * topCap));
}

std::shared_ptr<gfx::Image> resizeWithImageName(std::string_view name) { return resizeWithImageName(name, 0.5, 0.5); }

void savedPhotosAlbum(const std::shared_ptr<gfx::Image>& image, base::Callback<void()> CompleteBlock,
                      base::Callback<void()> FailBlock) {
    // The two blocks stay with the image until the album answers.
    media::PhotoLibrary::shared().writeImageToSavedPhotosAlbum(
        image, [CompleteBlock = std::move(CompleteBlock),
                FailBlock = std::move(FailBlock)](std::optional<base::Error> error) {
            // An error present means the save failed; an empty optional means it went through.
            const auto& block = error ? FailBlock : CompleteBlock;
            if (block) block();
        });
}
