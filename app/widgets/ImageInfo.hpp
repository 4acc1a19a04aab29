#pragma once
// One picture of the image waterfall: its address and its size in pixels.

#include <string>

#include "platform/base/Value.hpp"

class ImageInfo {
public:
    // Reads "thumbURL" (text), "width" and "height" (numbers); a missing or
    // mistyped key leaves its default.
    void initWithDictionary(const base::Value& dictionary);
    // "thumbURL:<address> width:<w> height:<h>", the sizes with six decimals.
    std::string description() const;

    std::string thumbURL;
    float width = 0;
    float height = 0;
};
