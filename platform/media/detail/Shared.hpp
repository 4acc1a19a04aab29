#pragma once
// The media layer's shared objects (the audio session, the camera, the album,
// the location world, the sound log) live for the whole process and go back
// to their first state before each test.

#include <string_view>

#include "platform/base/TestResets.hpp"

namespace media::detail {

// Registers `object.reset()` as a test reset the first time; answers `object`.
template <class T>
T& withTestReset(T& object, std::string_view name) {
    static const bool registered = (base::registerTestReset(name, [&object] { object.reset(); }), true);
    (void)registered;
    return object;
}

}  // namespace media::detail
