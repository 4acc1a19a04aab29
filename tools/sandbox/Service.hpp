#pragma once
// The sandbox's door: every API request passes here, from the HTTP server or
// from the fuzzer. Texts are checked as UTF-8 and against their size limits
// before any operation sees them; the operation runs holding the state's lock
// (and only it does); a change is saved before the answer leaves, and a save
// that fails is logged, answered as an error and undone, so the next change
// tries again from what is on disk. Answers of open reads are kept until the
// state changes, so a page asked for again is not built again.

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "tools/sandbox/Pictures.hpp"
#include "tools/sandbox/Registry.hpp"
#include "tools/sandbox/State.hpp"
#include "tools/sandbox/operations/OrderPages.hpp"

namespace sandbox {

// What one request may bring. The HTTP server refuses a body past maxBody
// before reading it; the door refuses a text or a file past its limit.
struct Limits {
    std::size_t maxBody = 16u << 20;
    // The body of an operation that takes texts only.
    std::size_t maxForm = 1u << 20;
    std::size_t maxText = 64u << 10;
    std::size_t maxFile = 4u << 20;
    std::size_t maxFiles = 4;
    // A seller's video, uploaded before it is published, may be larger: the
    // file and its request both.
    std::size_t maxVideo = 100u << 20;

    // The limits of a request for this act and op.
    Limits forOperation(const std::string& act, const std::string& op) const {
        Limits limits = *this;
        if (act == "member_onsell" && op == "upload_videos") {
            limits.maxFile = maxVideo;
            limits.maxBody = maxVideo + maxBody;
        }
        return limits;
    }
};

struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    // Where a redirect sends the client.
    std::string location = "";
};

class Service {
public:
    Service(State& state, const Registry& registry, const Services& services, Limits limits = {});

    // One act/op request, answered as the marketplace's server answers.
    Answer api(const Request& request);
    // The goods' product page; nothing for goods that do not exist.
    std::optional<std::string> productPage(const std::string& goodsId);
    // A picture's JPEG bytes; nothing for an address that names none.
    std::optional<std::string> picture(const std::string& path);
    // A bought video's clip, for a path the goods detail handed that member.
    // A video a seller uploaded, by the name its address carries; nothing for
    // a name the sandbox never gave.
    std::optional<std::string> uploadedVideo(const std::string& name);
    std::optional<std::string> videoClip(const std::string& memberId, const std::string& goodsId,
                                         const std::string& mark);
    // The recording of an ended live show, by its post's id (the same short
    // clip for every show); nothing for any other post.
    std::optional<std::string> showRecording(const std::string& traceId);
    // The pages around orders (operations/OrderPages.hpp): the parcel tracking
    // service's answer to a waybill, its tracking page, and the web site's
    // evaluation page of an order. They pass the same door as the API.
    Answer logisticsAnswer(const Request& request);
    Answer trackingPage(const Request& request);
    Answer evaluationPage(const Request& request);
    // The seller's pages that publish and edit goods (operations/GoodsPages.hpp).
    Answer goodsPage(const Request& request);
    // Any page under /wapofqiv/index.php, by its act (act=login: the pages
    // mailed links open, operations/AccountRecords.hpp).
    Answer sitePage(const Request& request);

    const Limits& limits() const { return limits_; }
    // What a request for the operation may bring: no file and a form's size
    // where the operation takes texts only.
    Limits limitsFor(const std::string& act, const std::string& op) const;
    // Why a request for the operation with this session key may not send its
    // body (a member operation without a valid key, a seller's files from
    // anyone but a verified seller); nothing when it may.
    std::optional<std::string> refusedSender(const std::string& act, const std::string& op,
                                             const std::string& key);
    // The state starts again from `root`; no answer kept from before is given.
    void restore(base::Value root);
    // Where lines for the person running the sandbox go (standard error by default).
    void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }

    static constexpr const char* kNotUtf8 = "请求内容不是有效的UTF-8文本";
    static constexpr const char* kTooLarge = "请求内容过大";
    static constexpr const char* kTooSlow = "请求内容发送过慢，请重试";
    static constexpr const char* kDaySpent = "今日提交次数过多，请明天再试";
    // What one member's changes may add in a day (records, and the bytes
    // their requests bring, files above all); past either, a change is
    // refused and undone, and a request bringing files is refused unread.
    static constexpr long long kChangesPerMemberDay = 2000;
    static constexpr long long kBytesPerMemberDay = 512LL << 20;
    static constexpr const char* kNameControls = "名称不能包含控制字符";
    static constexpr const char* kNotSaved = "服务器暂时无法保存，请稍后再试";
    static constexpr const char* kFailed = "服务器出错了，请稍后再试";

    // The envelope of a refusal.
    static std::string refusalBody(const std::string& text);

private:
    // The door's refusal of a request, or nothing when it may pass.
    struct Refusal {
        int status;  // 413 for a request too large, 400 otherwise
        std::string text;
    };
    // An API request's (`api`) limits are its operation's; a page's are the door's.
    std::optional<Refusal> refusedAtDoor(const Request& request, bool api) const;
    std::string cacheKey(const Request& request) const;
    // Under the state's lock: whether the member of the request's key has
    // spent the day's changes, and a change of theirs counted against them.
    bool daySpent(const Request& request);
    void countChange(const Request& request);
    // A page built holding the state's lock; a page that changed the state is
    // saved before it leaves, as an API change is.
    Answer orderPage(const Request& request, const std::function<OrderPage()>& make);
    // Decides the reviews whose time has come (operations/Reviews.hpp) and
    // saves them, before a request reads the state; the state's lock is held.
    void decideDueReviews();

    State& state_;
    const Registry& registry_;
    const Services& services_;
    Limits limits_;
    std::function<void(const std::string&)> log_;
    Pictures pictures_;

    AnswerHolds holds_;
    std::mutex stateMutex_;  // the only lock around the state
    // Answers of open GET reads at the state's current generation, oldest first.
    struct Kept {
        std::string key;
        std::string body;
    };
    std::list<Kept> kept_;
    std::map<std::string, std::list<Kept>::iterator> keptByKey_;
    std::size_t keptBytes_ = 0;
    unsigned long long keptGeneration_ = 0;
    unsigned long long generation_ = 0;
    static constexpr std::size_t kKeptBytes = 8u << 20;
};

// Whether every name and text of the request is well-formed UTF-8.
bool textsAreUtf8(const Request& request);

}  // namespace sandbox
