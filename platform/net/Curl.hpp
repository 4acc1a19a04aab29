#pragma once
// Owning handles for the libcurl objects the client uses. Internal to net/ and
// its benchmark.

#include <curl/curl.h>

#include <memory>

namespace net::curl {

struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct MultiDeleter {
    void operator()(CURLM* h) const { curl_multi_cleanup(h); }
};
struct MimeDeleter {
    void operator()(curl_mime* h) const { curl_mime_free(h); }
};
struct SlistDeleter {
    void operator()(curl_slist* h) const { curl_slist_free_all(h); }
};
struct UrlDeleter {
    void operator()(CURLU* h) const { curl_url_cleanup(h); }
};
struct TextDeleter {
    void operator()(char* text) const { curl_free(text); }
};

using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Multi = std::unique_ptr<CURLM, MultiDeleter>;
using Mime = std::unique_ptr<curl_mime, MimeDeleter>;
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;
using Url = std::unique_ptr<CURLU, UrlDeleter>;
// A text allocated by libcurl.
using Text = std::unique_ptr<char, TextDeleter>;

// Initialises libcurl once per process, whichever thread asks first.
void ensureGlobalInit();

// Appends a header line to a list, keeping ownership with the list.
inline void appendHeader(Slist& list, const char* line) {
    curl_slist* grown = curl_slist_append(list.get(), line);
    if (grown) {
        (void)list.release();
        list.reset(grown);
    }
}

}  // namespace net::curl
