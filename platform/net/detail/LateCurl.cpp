// libcurl's functions Kovi calls, each handing the call to the library's own,
// which the first of them opens (see platform/base/LazyLibrary.hpp).

#include <curl/curl.h>

#include <cstdarg>

#include "platform/base/LazyLibrary.hpp"
#include "platform/net/NetworkLibrary.hpp"

namespace {

// libcurl has kept this soname through its 7 and 8 major versions.
base::LazyLibrary libcurl("libcurl.so.4");

// The one argument after an easy or multi handle's option, read by the type
// the option's number says, as libcurl itself reads it, and passed on.
template <typename Real, typename Handle, typename Option>
auto passOption(Real real, Handle* handle, Option option, va_list arguments) {
    if (option < CURLOPTTYPE_OBJECTPOINT) return real(handle, option, va_arg(arguments, long));
    if (option < CURLOPTTYPE_FUNCTIONPOINT) return real(handle, option, va_arg(arguments, void*));
    if (option < CURLOPTTYPE_OFF_T) return real(handle, option, va_arg(arguments, void (*)()));
    if (option < CURLOPTTYPE_BLOB) return real(handle, option, va_arg(arguments, curl_off_t));
    return real(handle, option, va_arg(arguments, void*));
}

}  // namespace

void net::openNetworkLibrary() {
    libcurl.open();
}

KOVI_CALL_LATE(libcurl, curl_global_init, (long flags), (flags))
KOVI_CALL_LATE(libcurl, curl_free, (void* p), (p))

KOVI_CALL_LATE(libcurl, curl_easy_init, (), ())
KOVI_CALL_LATE(libcurl, curl_easy_perform, (CURL* curl), (curl))
KOVI_CALL_LATE(libcurl, curl_easy_reset, (CURL* curl), (curl))
KOVI_CALL_LATE(libcurl, curl_easy_cleanup, (CURL* curl), (curl))
KOVI_CALL_LATE(libcurl, curl_easy_strerror, (CURLcode code), (code))

KOVI_CALL_LATE(libcurl, curl_multi_init, (), ())
KOVI_CALL_LATE(libcurl, curl_multi_add_handle, (CURLM* multi, CURL* curl), (multi, curl))
KOVI_CALL_LATE(libcurl, curl_multi_remove_handle, (CURLM* multi, CURL* curl), (multi, curl))
KOVI_CALL_LATE(libcurl, curl_multi_perform, (CURLM* multi, int* running), (multi, running))
KOVI_CALL_LATE(libcurl, curl_multi_poll,
               (CURLM* multi, curl_waitfd extra_fds[], unsigned int extra_nfds, int timeout_ms, int* ret),
               (multi, extra_fds, extra_nfds, timeout_ms, ret))
KOVI_CALL_LATE(libcurl, curl_multi_wakeup, (CURLM* multi), (multi))
KOVI_CALL_LATE(libcurl, curl_multi_info_read, (CURLM* multi, int* msgs_in_queue), (multi, msgs_in_queue))
KOVI_CALL_LATE(libcurl, curl_multi_cleanup, (CURLM* multi), (multi))

KOVI_CALL_LATE(libcurl, curl_share_init, (), ())
KOVI_CALL_LATE(libcurl, curl_share_cleanup, (CURLSH* share), (share))

KOVI_CALL_LATE(libcurl, curl_mime_init, (CURL* easy), (easy))
KOVI_CALL_LATE(libcurl, curl_mime_addpart, (curl_mime* mime), (mime))
KOVI_CALL_LATE(libcurl, curl_mime_name, (curl_mimepart* part, const char* name), (part, name))
KOVI_CALL_LATE(libcurl, curl_mime_type, (curl_mimepart* part, const char* mimetype), (part, mimetype))
KOVI_CALL_LATE(libcurl, curl_mime_filename, (curl_mimepart* part, const char* filename), (part, filename))
KOVI_CALL_LATE(libcurl, curl_mime_data, (curl_mimepart* part, const char* data, size_t datasize),
               (part, data, datasize))
KOVI_CALL_LATE(libcurl, curl_mime_data_cb,
               (curl_mimepart* part, curl_off_t datasize, curl_read_callback readfunc, curl_seek_callback seekfunc,
                curl_free_callback freefunc, void* arg),
               (part, datasize, readfunc, seekfunc, freefunc, arg))
KOVI_CALL_LATE(libcurl, curl_mime_free, (curl_mime* mime), (mime))

KOVI_CALL_LATE(libcurl, curl_url, (), ())
KOVI_CALL_LATE(libcurl, curl_url_set, (CURLU* handle, CURLUPart what, const char* part, unsigned int flags),
               (handle, what, part, flags))
KOVI_CALL_LATE(libcurl, curl_url_get, (CURLU* handle, CURLUPart what, char** part, unsigned int flags),
               (handle, what, part, flags))
KOVI_CALL_LATE(libcurl, curl_url_cleanup, (CURLU* handle), (handle))

KOVI_CALL_LATE(libcurl, curl_slist_append, (curl_slist* list, const char* data), (list, data))
KOVI_CALL_LATE(libcurl, curl_slist_free_all, (curl_slist* list), (list))

// The variadic four by hand: the macro cannot pass on `...`. Their names are
// in parentheses so that no checking macro of the header (C's, for now) could
// rewrite them.
//
// Their option parameters are libcurl's enums, as its header declares them:
// clang says an enum before `...` is promoted when passed, but the signature
// is the library's own and cannot change, and every ABI Kovi builds for
// passes such an enum exactly as an int.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif

extern "C" CURLcode(curl_easy_setopt)(CURL* curl, CURLoption option, ...) {
    static const auto real = reinterpret_cast<decltype(&curl_easy_setopt)>(libcurl.symbol("curl_easy_setopt"));
    va_list arguments;
    va_start(arguments, option);
    const CURLcode code = passOption(real, curl, option, arguments);
    va_end(arguments);
    return code;
}

extern "C" CURLMcode(curl_multi_setopt)(CURLM* multi, CURLMoption option, ...) {
    static const auto real = reinterpret_cast<decltype(&curl_multi_setopt)>(libcurl.symbol("curl_multi_setopt"));
    va_list arguments;
    va_start(arguments, option);
    const CURLMcode code = passOption(real, multi, option, arguments);
    va_end(arguments);
    return code;
}

// Every piece of information is written through a pointer.
extern "C" CURLcode(curl_easy_getinfo)(CURL* curl, CURLINFO info, ...) {
    static const auto real = reinterpret_cast<decltype(&curl_easy_getinfo)>(libcurl.symbol("curl_easy_getinfo"));
    va_list arguments;
    va_start(arguments, info);
    void* const into = va_arg(arguments, void*);
    va_end(arguments);
    return real(curl, info, into);
}

extern "C" CURLSHcode(curl_share_setopt)(CURLSH* share, CURLSHoption option, ...) {
    static const auto real = reinterpret_cast<decltype(&curl_share_setopt)>(libcurl.symbol("curl_share_setopt"));
    va_list arguments;
    va_start(arguments, option);
    CURLSHcode code = CURLSHE_BAD_OPTION;
    switch (option) {
        case CURLSHOPT_SHARE:
        case CURLSHOPT_UNSHARE:
            code = real(share, option, va_arg(arguments, int));  // a curl_lock_data, promoted
            break;
        case CURLSHOPT_LOCKFUNC:
            code = real(share, option, va_arg(arguments, curl_lock_function));
            break;
        case CURLSHOPT_UNLOCKFUNC:
            code = real(share, option, va_arg(arguments, curl_unlock_function));
            break;
        case CURLSHOPT_USERDATA:
            code = real(share, option, va_arg(arguments, void*));
            break;
        default:
            code = real(share, option);  // refused without reading an argument
            break;
    }
    va_end(arguments);
    return code;
}

#ifdef __clang__
#pragma clang diagnostic pop
#endif
