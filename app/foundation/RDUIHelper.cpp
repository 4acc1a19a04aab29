/*
 * Picks a file name suffix by screen class and loads that PNG from the main bundle. Both methods
 * share one helper and differ only for tall phones; pads get the plain name from either.
 */
#include "app/foundation/RDUIHelper.hpp"

#include <string>

#include "app/foundation/UIDevice+Additions.hpp"
#include "platform/base/Bundle.hpp"

namespace {

std::shared_ptr<gfx::Image> bundlePngWithSuffix(std::string_view name, std::string_view suffix) {
    constexpr std::string_view kPng = ".png";
    // The suffix belongs before the extension, which is passed separately below: "Logo.png" with
    // "@2x" is looked up as "Logo@2x" of type "png".
    if (name.ends_with(kPng)) name.remove_suffix(kPng.size());
    std::string file(name);
    file += suffix;
    auto path = base::Bundle::main().pathForResource(file, "png");
    // No other suffix is tried when the file is missing.
    return path ? gfx::Image::fromFile(*path) : nullptr;
}

}  // namespace

std::shared_ptr<gfx::Image> RDUIHelper::getImageFromFileWithName(std::string_view name) {
    auto resolution = currentResolution();
    bool retina = resolution == DeviceResolution::PhoneRetina || resolution == DeviceResolution::PhoneTall;
    return bundlePngWithSuffix(name, retina ? "@2x" : "");
}

std::shared_ptr<gfx::Image> RDUIHelper::getImageByResolutionWithName(std::string_view name) {
    switch (currentResolution()) {
        case DeviceResolution::PhoneRetina: return bundlePngWithSuffix(name, "@2x");
        case DeviceResolution::PhoneTall: return bundlePngWithSuffix(name, "-568h@2x");
        default: return bundlePngWithSuffix(name, "");
    }
}
