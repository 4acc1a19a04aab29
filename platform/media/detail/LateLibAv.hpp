#pragma once
// FFmpeg's libraries are opened the first time one of their functions is
// called (LateLibAv.cpp, platform/base/LazyLibrary.hpp).

namespace media::detail {

// Opens FFmpeg's libraries now rather than at their first call, for a caller
// whose clock should not count their loading.
void openLibAv();

}  // namespace media::detail
