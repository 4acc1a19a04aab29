#pragma once
// Shared libraries opened by Kovi itself rather than by the dynamic loader.
//
// Linked as usual, each library the process names is mapped and relocated by
// the dynamic loader before main, on the main thread, with everything it
// needs in turn: FFmpeg's four bring about eighty more (codecs, hardware back
// ends, network and font libraries), the barcode reader brings the
// video-device libraries, and libcurl some twenty-five (TLS, Kerberos, LDAP,
// SSH, international domain names, HTTP/2). Movies, live streams, voice
// messages and QR codes are all things a member may never open in a session;
// the network is needed at once, but its library can load on another thread
// while the main thread starts. Each function Kovi calls of such a library is
// defined with KOVI_CALL_LATE instead (platform/media/detail for the codecs,
// platform/net/detail for the network), and hands the call to the library's
// own, looked up once.

#include <mutex>

namespace base {

class LazyLibrary {
public:
    // `soname` as the linker would have recorded it (the ABI the headers describe).
    explicit constexpr LazyLibrary(const char* soname) : soname_(soname) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // Opens the library now, if it is not open yet; a caller on another thread
    // meanwhile waits for it.
    void open();
    // The library's own function, opening the library the first time. Without
    // the library Kovi could not have started when it was linked as usual; it
    // stops the same way (in `open` too), saying which library or function is
    // missing.
    void* symbol(const char* name);

private:
    const char* soname_;
    std::once_flag opened_;
    void* handle_ = nullptr;
};

}  // namespace base

// Defines the function the library's header declares (the compiler holds the
// two to one signature) as a call of the library's own.
#define KOVI_CALL_LATE(library, name, parameters, arguments)                                 \
    extern "C" auto name parameters -> decltype(name arguments) {                            \
        static const auto real = reinterpret_cast<decltype(&name)>((library).symbol(#name)); \
        return real arguments;                                                              \
    }
