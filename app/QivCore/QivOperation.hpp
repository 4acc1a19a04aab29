#pragma once
// The one road every server operation takes: build the address, send through
// QivNetWorker, decode with ResultsModel, then either hand the state-1 envelope
// to the operation's own mapping or fail with the text to show:
//   -1 (or the state, where the operation reports it) with the envelope's message,
//   -999 "网络超时，请检查网络" for any transport failure, HTTP errors included,
//   but for a reply past the size cap: -1103 "服务器返回的数据过大".
// The start callback runs inside the call; exactly one of success or failure
// follows, later, on the main loop. A record operation is then a few lines:
//
//   QivOperation::POST(QivApi::act::member_index, "update_cid", paras, startBlock,
//                      QivOperation::fixedText("...", successBlock), faileBlock);
//
// Every block is a base::Callback: an empty one does nothing, and one bound to
// its screen (base::bind(self, &Screen::didLoad)) is dropped when the screen is
// gone before the reply arrives. What the operation itself does with a reply
// (storing the session member, say) happens either way.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivNetWorkerUpFiles.hpp"
#include "app/QivCore/ResultsModel.hpp"
#include "platform/base/Callback.hpp"
#include "platform/base/Error.hpp"
#include "platform/base/Value.hpp"
#include "platform/net/HttpClient.hpp"

using QivStartBlock = base::Callback<void()>;
using QivFaileBlock = base::Callback<void(const base::Error& error)>;
// Runs on the network thread: a bound owner is held there while it runs.
using QivProgressBlock = base::Callback<void(float fraction)>;
using QivTextBlock = base::Callback<void(const std::string& text)>;
template <class X>
using QivRecordBlock = base::Callback<void(const std::shared_ptr<X>& record)>;
template <class X>
using QivListBlock = base::Callback<void(const std::vector<std::shared_ptr<X>>& records)>;

// Which code a refusal carries.
enum class QivFailureCode { MinusOne, State };

class QivOperation {
public:
    static constexpr long kRefused = -1;
    static constexpr long kNetworkCode = -999;
    static constexpr std::string_view kNetworkText = "网络超时，请检查网络";
    static constexpr long kChatLoginCode = -995;
    static constexpr std::string_view kChatLoginText = "通信登陆失败";

    // Called with the decoded reply when its state is exactly 1.
    using OnSuccess = base::Callback<void(const ResultsModel& results)>;

    // Called on the network thread with a reply whose state is 1, before the
    // main loop has it (QivNetWorker::ReadAhead); the reply is decoded there
    // for it, and again on the main loop for the success.
    using ReadAhead = std::function<void(const ResultsModel& results)>;

    // Parameters travel in the address.
    static void GET(std::string_view act, std::string_view op, const base::Value& paras,
                    QivStartBlock startBlock, OnSuccess onSuccess, QivFaileBlock faileBlock,
                    QivFailureCode code = QivFailureCode::MinusOne, ReadAhead readAhead = {});
    // Parameters travel form-encoded in the body; an empty text stays as an empty field.
    static void POST(std::string_view act, std::string_view op, const base::Value& paras,
                     QivStartBlock startBlock, OnSuccess onSuccess, QivFaileBlock faileBlock,
                     QivFailureCode code = QivFailureCode::MinusOne);
    // Multipart: text fields, then the file parts. Progress runs on the network thread.
    static void UpLoad(std::string_view act, std::string_view op, const base::Value& paras,
                       std::shared_ptr<QivNetWorkerUpFiles> files, QivStartBlock startBlock,
                       QivProgressBlock uploadProgressBlock, OnSuccess onSuccess, QivFaileBlock faileBlock,
                       QivFailureCode code = QivFailureCode::State);

    // Result kinds: a list of X from the datas array (elements that are not
    // objects skipped, anything but an array an empty list), one X from the
    // datas object (anything else a record with defaults), a fixed text, or the
    // datas text.
    template <class X>
    static OnSuccess listOf(QivListBlock<X> success) {
        return [success = std::move(success)](const ResultsModel& results) {
            if (!success) return;  // nobody listens any more: no records to build
            std::vector<std::shared_ptr<X>> list;
            const auto& datas = results.GetDatas();
            if (datas.is_array()) {
                list.reserve(datas.size());
                for (const auto& element : datas) {
                    if (element.is_object()) list.push_back(makeRecord<X>(element));
                }
            }
            success(list);
        };
    }
    template <class X>
    static OnSuccess recordOf(QivRecordBlock<X> success) {
        return [success = std::move(success)](const ResultsModel& results) {
            if (success) success(makeRecord<X>(results.GetDatas()));
        };
    }
    static OnSuccess fixedText(std::string text, QivTextBlock success);
    static OnSuccess datasText(QivTextBlock success);

    static base::Error networkError() { return {std::string(kNetworkText), kNetworkCode}; }
    // A reply past the size any real one has is no time-out: it says what it is.
    static constexpr long kTooLargeCode = static_cast<long>(net::HttpErrorCode::DataLengthExceedsMaximum);
    static constexpr std::string_view kTooLargeText = "服务器返回的数据过大";
    // What the member sees of a transport failure.
    static base::Error transportError(const net::HttpError& error);
    // The failure of a reply whose state is not 1.
    static base::Error refusal(const ResultsModel& results, QivFailureCode code);
    // Decodes a reply and calls exactly one of the two.
    static void finish(const std::string& data, const OnSuccess& onSuccess, const QivFaileBlock& faileBlock,
                       QivFailureCode code);
};
