#include "app/foundation/NSObject+Extend.hpp"

#include <cstdio>

std::string address(const void* object) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", object);
    return text;
}
