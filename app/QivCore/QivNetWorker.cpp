#include "app/QivCore/QivNetWorker.hpp"

#include "app/QivCore/RecordFields.hpp"
#include "platform/base/Log.hpp"
#include "platform/base/RunLoop.hpp"

namespace {

// No real reply comes near it: past it the reply is a fault, not something to read whole.
const net::RequestOptions kReplyLimit{.maxReplyBytes = 16 * 1024 * 1024};

net::HttpClient::Success deliver(QivNetWorker::SuccessBlock success) {
    return [success = std::move(success)](std::string body) { success(body); };
}

// The reply is read ahead where it arrives; the success block (bound to a
// screen that lives on the main thread) is only called and let go on the main loop.
net::HttpClient::Success readingAhead(QivNetWorker::ReadAhead readAhead, QivNetWorker::SuccessBlock success) {
    return [readAhead = std::move(readAhead), success = std::move(success)](std::string body) mutable {
        readAhead(body);
        base::RunLoop::main().post(
            [success = std::move(success), body = std::move(body)] { success(body); });
    };
}

// Sessions, passwords, identity-card numbers and bank details stay out of the log.
bool secretForLog(std::string_view name) {
    static constexpr std::string_view kSecrets[] = {
        "key",           "password",      "password_confirm", "confirm_password",     "userpwd",
        "paypwd",        "confirm_paypwd", "HX_userPwd",      "member_identity_card", "pdc_bank_no",
        "pdc_bank_user", "pdc_bank_name", "pdc_zhifubao",     "pdc_weixin"};
    for (auto secret : kSecrets) {
        if (name == secret) return true;
    }
    return false;
}

bool looksLikePhoneNumber(std::string_view value) {
    int digits = 0;
    for (char c : value) {
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c != '+' && c != '-' && c != ' ') {
            return false;
        }
    }
    return digits >= 7;
}

// A mobile or telephone number shows its first three and last four digits,
// enough to tell two members' requests apart and no more; a member name that
// is a number (signing in by mobile) is one too.
bool phoneForLog(std::string_view name, std::string_view value) {
    if (name.find("mobile") != std::string_view::npos || name.find("phone") != std::string_view::npos) return true;
    return name == "username" && looksLikePhoneNumber(value);
}

std::string maskedPhone(std::string_view value) {
    if (value.size() < 11) return "***";
    return std::string(value.substr(0, 3)) + "****" + std::string(value.substr(value.size() - 4));
}

std::string fieldsForLog(net::FormFields fields) {
    for (auto& [name, value] : fields) {
        if (secretForLog(name)) {
            value = "***";
        } else if (phoneForLog(name, value)) {
            value = maskedPhone(value);
        }
    }
    return net::formEncode(fields);
}

// The address with its query's fields as fieldsForLog shows them.
std::string addressForLog(std::string_view url) {
    auto query = url.find('?');
    if (query == std::string_view::npos) return std::string(url);
    return std::string(url.substr(0, query + 1)) + fieldsForLog(net::formDecode(url.substr(query + 1)));
}

net::HttpClient::Failure report(std::string url, QivNetWorker::FaileBlock failure) {
    return [url = std::move(url), failure = std::move(failure)](const net::HttpError& error) {
        base::logInfo("request failed (" + std::to_string(static_cast<long>(error.code)) +
                      (error.status ? ", HTTP " + std::to_string(error.status) : std::string()) + "): " +
                      addressForLog(url));
        failure(error);
    };
}

}  // namespace

net::FormFields QivNetWorker::formFields(const base::Value& parames) {
    net::FormFields fields;
    if (!parames.is_object()) return fields;
    for (const auto& [name, value] : parames.items()) {
        if (value.is_null()) continue;
        fields.emplace_back(name, value.is_structured() ? value.dump() : record::textFrom(value));
    }
    return fields;
}

void QivNetWorker::GET(std::string_view url, StartBlock startBlock, SuccessBlock successBlock,
                       FaileBlock faileBlock, ReadAhead readAhead) {
    startBlock();
    base::logDebug("GET " + addressForLog(url));
    auto failure = report(std::string(url), std::move(faileBlock));
    if (!readAhead) {
        net::HttpClient::shared().get(url, deliver(std::move(successBlock)), std::move(failure), kReplyLimit);
        return;
    }
    auto options = kReplyLimit;
    options.succeedsOnNetworkThread = true;
    net::HttpClient::shared().get(url, readingAhead(std::move(readAhead), std::move(successBlock)),
                                  std::move(failure), options);
}

void QivNetWorker::POST(std::string_view url, const base::Value& parames, StartBlock startBlock,
                        SuccessBlock successBlock, FaileBlock faileBlock) {
    startBlock();
    auto fields = formFields(parames);
    base::logDebug("POST " + std::string(url) + " " + fieldsForLog(fields));
    net::HttpClient::shared().post(url, fields, deliver(std::move(successBlock)),
                                   report(std::string(url), std::move(faileBlock)), kReplyLimit);
}

void QivNetWorker::UpLoad(std::string_view url, const base::Value& parames,
                          const std::shared_ptr<QivNetWorkerUpFiles>& files, StartBlock startBlock,
                          ProgressBlock uploadProgressBlock, SuccessBlock successBlock,
                          FaileBlock faileBlock) {
    startBlock();
    auto fields = formFields(parames);
    std::vector<net::FilePart> parts;
    if (files) {
        parts.reserve(files->datas().size());
        for (const auto& part : files->datas()) parts.push_back({part.key, part.fileName, "", part.data, part.path});
    }
    base::logDebug("UPLOAD " + std::string(url) + " " + fieldsForLog(fields) + " with " +
                   std::to_string(parts.size()) + " file(s)");
    // Without a listener the network thread has nothing to report to.
    net::HttpClient::Progress progress;
    if (uploadProgressBlock) progress = std::move(uploadProgressBlock);
    net::HttpClient::shared().upload(url, fields, std::move(parts), std::move(progress),
                                     deliver(std::move(successBlock)),
                                     report(std::string(url), std::move(faileBlock)), kReplyLimit);
}
