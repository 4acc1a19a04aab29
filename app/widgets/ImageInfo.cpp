/*
 * Fills a picture's address and size from a parsed dictionary and prints them as text.
 */
#include "app/widgets/ImageInfo.hpp"

#include <cstdio>

void ImageInfo::initWithDictionary(const base::Value& dictionary) {
    // Anything but an object leaves the fields as they were, not reset.
    if (!dictionary.is_object()) return;
    if (auto it = dictionary.find("thumbURL"); it != dictionary.end() && it->is_string()) {
        thumbURL = it->get<std::string>();
    }
    if (auto it = dictionary.find("width"); it != dictionary.end() && it->is_number()) width = it->get<float>();
    if (auto it = dictionary.find("height"); it != dictionary.end() && it->is_number()) height = it->get<float>();
}

std::string ImageInfo::description() const {
    char sizes[96];
    // Only the sizes go through the fixed buffer; the address is joined afterwards, so its length
    // is not bound by it.
    std::snprintf(sizes, sizeof sizes, " width:%f height:%f", static_cast<double>(width), static_cast<double>(height));
    return "thumbURL:" + thumbURL + sizes;
}
