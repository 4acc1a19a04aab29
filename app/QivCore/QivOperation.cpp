/*
 * Turns one server call into either a decoded success or an error with a text to show. GET, POST
 * and UpLoad hand QivNetWorker two callbacks: one passes the reply bytes to finish, the other maps
 * a transport error. finish decodes the envelope and picks the success or the refusal by its
 * state. No state is kept between calls; what a reply needs travels inside the callbacks.
 */
#include "app/QivCore/QivOperation.hpp"

#include "app/QivCore/QivNetWorker.hpp"

namespace {

QivNetWorker::SuccessBlock decoding(QivOperation::OnSuccess onSuccess, QivFaileBlock faileBlock,
                                    QivFailureCode code) {
    return [onSuccess = std::move(onSuccess), faileBlock = std::move(faileBlock), code](const std::string& data) {
        QivOperation::finish(data, onSuccess, faileBlock, code);
    };
}

QivNetWorker::FaileBlock transportFailure(QivFaileBlock faileBlock) {
    return [faileBlock = std::move(faileBlock)](const net::HttpError& error) {
        faileBlock(QivOperation::transportError(error));
    };
}

}  // namespace

// The transport error itself is dropped but for its one kind the member can
// do nothing about by trying again.
base::Error QivOperation::transportError(const net::HttpError& error) {
    if (error.code == net::HttpErrorCode::DataLengthExceedsMaximum) return {std::string(kTooLargeText), kTooLargeCode};
    return networkError();
}

base::Error QivOperation::refusal(const ResultsModel& results, QivFailureCode code) {
    // The message is the same either way; only the code differs. A reply with state 5 fails with 5
    // under State and with -1 under MinusOne.
    return {results.GetResponseMsg(), code == QivFailureCode::State ? results.GetState() : kRefused};
}

void QivOperation::finish(const std::string& data, const OnSuccess& onSuccess, const QivFaileBlock& faileBlock,
                          QivFailureCode code) {
    ResultsModel results;
    results.initWithData(data);
    if (results.GetState() == 1) {
        onSuccess(results);
    } else {
        faileBlock(refusal(results, code));
    }
}

void QivOperation::GET(std::string_view act, std::string_view op, const base::Value& paras,
                       QivStartBlock startBlock, OnSuccess onSuccess, QivFaileBlock faileBlock,
                       QivFailureCode code, ReadAhead readAhead) {
    // Stays empty when the caller gave no readAhead, because QivNetWorker::GET tests it to choose
    // the thread of the success callback. A wrapper around an empty function would count as set.
    QivNetWorker::ReadAhead readReply;
    if (readAhead) {
        readReply = [readAhead = std::move(readAhead)](const std::string& data) {
            // Decoded into a local model on the network thread; finish decodes the bytes again on
            // the main loop, so the two threads share no model.
            ResultsModel results;
            results.initWithData(data);
            if (results.GetState() == 1) readAhead(results);
        };
    }
    // faileBlock is copied into both callbacks, not moved: either may be the one to report, and
    // the order in which arguments are evaluated is unspecified.
    QivNetWorker::GET(BaseModel::GenerateUrl(act, op, paras), std::move(startBlock),
                      decoding(std::move(onSuccess), faileBlock, code), transportFailure(faileBlock),
                      std::move(readReply));
}

void QivOperation::POST(std::string_view act, std::string_view op, const base::Value& paras,
                        QivStartBlock startBlock, OnSuccess onSuccess, QivFaileBlock faileBlock,
                        QivFailureCode code) {
    // The address is built without paras, which go in the body instead.
    QivNetWorker::POST(BaseModel::GenerateUrl(act, op), paras, std::move(startBlock),
                       decoding(std::move(onSuccess), faileBlock, code), transportFailure(faileBlock));
}

void QivOperation::UpLoad(std::string_view act, std::string_view op, const base::Value& paras,
                          std::shared_ptr<QivNetWorkerUpFiles> files, QivStartBlock startBlock,
                          QivProgressBlock uploadProgressBlock, OnSuccess onSuccess, QivFaileBlock faileBlock,
                          QivFailureCode code) {
    // The parts are copied out of files before this returns, so parts appended afterwards don't
    // join this request.
    QivNetWorker::UpLoad(BaseModel::GenerateUrl(act, op), paras, files, std::move(startBlock),
                         std::move(uploadProgressBlock), decoding(std::move(onSuccess), faileBlock, code),
                         transportFailure(faileBlock));
}

QivOperation::OnSuccess QivOperation::fixedText(std::string text, QivTextBlock success) {
    return [text = std::move(text), success = std::move(success)](const ResultsModel&) { success(text); };
}

// Takes the text from GetResponseMsg(), the accessor refusal also uses for its message.
QivOperation::OnSuccess QivOperation::datasText(QivTextBlock success) {
    return [success = std::move(success)](const ResultsModel& results) { success(results.GetResponseMsg()); };
}
