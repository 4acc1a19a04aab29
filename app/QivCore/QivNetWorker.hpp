#pragma once
// The app's only door to the marketplace server: one HTTP request per call, as
// GET, form POST or multipart upload. It hands back the raw reply bytes or the
// transport error and knows nothing of envelopes, records or sessions.
//
// Order seen by a caller: start, synchronously inside the call; later exactly
// one of success or failure, on the main loop; for uploads any number of
// progress calls before that, on the network thread.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/QivCore/QivNetWorkerUpFiles.hpp"
#include "platform/base/Callback.hpp"
#include "platform/base/Value.hpp"
#include "platform/net/HttpClient.hpp"

class QivNetWorker {
public:
    // Empty blocks do nothing; bound ones are dropped once their owner is gone.
    using StartBlock = base::Callback<void()>;
    using SuccessBlock = base::Callback<void(const std::string& data)>;
    using FaileBlock = base::Callback<void(const net::HttpError& error)>;
    using ProgressBlock = base::Callback<void(float fraction)>;

    // Called on the network thread with a successful reply as soon as it is
    // read, before the reply goes to the main loop: for a look at it that
    // must not wait for a busy main thread (the pictures a page will show).
    using ReadAhead = std::function<void(const std::string& data)>;

    // `url` is sent as given: its query was encoded pair by pair when it was built.
    static void GET(std::string_view url, StartBlock startBlock, SuccessBlock successBlock,
                    FaileBlock faileBlock, ReadAhead readAhead = {});
    // `parames` is an object of texts (numbers go as their decimal text); it may be
    // empty or null.
    static void POST(std::string_view url, const base::Value& parames, StartBlock startBlock,
                     SuccessBlock successBlock, FaileBlock faileBlock);
    // Text fields first, then the file parts in order; `files` may be null.
    static void UpLoad(std::string_view url, const base::Value& parames,
                       const std::shared_ptr<QivNetWorkerUpFiles>& files, StartBlock startBlock,
                       ProgressBlock uploadProgressBlock, SuccessBlock successBlock, FaileBlock faileBlock);

    // The form fields of a parameter dictionary, in its order; null values are absent.
    static net::FormFields formFields(const base::Value& parames);
};
