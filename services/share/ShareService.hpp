#pragma once
// The share service's client library, simulated.
//
// Set-up at start: the app key, its log, the orientations its screens may
// take, and the WeChat, QQ and Sina Weibo handlers with the app's credentials
// (kept, never logged).
//
// Login hands over to the platform's app, which answers from a table of
// accounts (or with a cancel or a failure, as a test scripts it) and comes
// back into the app by an incoming address; the app gives that address to
// handleOpenURL, which answers the login's completion on the main run loop.
//
// The share sheet is a real screen over the presenting one; choosing a
// platform records the post in an outbox that tests and the sandbox read,
// and the presenting screen tells the member "分享成功" for 1.5 s, or
// "分享失败" when the platform's app cannot be reached (WeChat or QQ not set
// up), which posts nothing.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/gfx/Forward.hpp"
#include "services/pay/PendingAnswers.hpp"
#include "services/share/PlatformContent.hpp"
#include "services/share/SharePlatforms.hpp"

namespace ui {
class ViewController;
}

namespace share {

// Response codes: 200 is success; the others are this stand-in's own.
namespace ResponseCode {
inline constexpr int kSuccess = 200;
inline constexpr int kCancel = 499;
inline constexpr int kFailure = 500;
}  // namespace ResponseCode

struct Account {
    std::string usid;
    std::string userName;
    // Issued by the platform for this user id (see AccessToken.hpp); the
    // marketplace server signs the account in only with it.
    std::string accessToken;

    bool operator==(const Account&) const = default;
};

struct LoginResponse {
    int responseCode = ResponseCode::kFailure;
    // Keyed by platform name; holds the platform logged in to on success.
    std::map<std::string, Account, std::less<>> data;

    const Account* account(std::string_view platform) const;
};

enum class LoginOutcome { Success, Cancel, Failure };

struct SharePost {
    std::string platform;
    std::string text;
    std::string imageDigest;  // of the picture posted (see imageDigest), empty without one
    std::string url;
    std::string title;

    bool operator==(const SharePost&) const = default;
};

// SHA-256 of a picture's size and pixels, in hex: the same picture, the same digest.
std::string imageDigest(const gfx::Image& image);

class ShareService {
public:
    using LoginCompletion = base::Callback<void(const LoginResponse&)>;

    struct Configuration {
        std::string appKey;
        bool logEnabled = false;
        unsigned supportedOrientations = 0;
        std::string wechatAppId, wechatAppSecret, wechatUrl;
        std::string qqAppId, qqAppKey, qqUrl;
        std::string sinaRedirectUrl;  // empty: Sina Weibo single sign-on is off
    };

    // Time spent in a platform's app before it answers a login.
    static constexpr double kLoginDelay = 1.0;
    // How long the presenting screen tells how a share went.
    static constexpr double kOutcomeSeconds = 1.5;

    static ShareService& shared();

    // --- Set-up ---
    void setAppKey(std::string appKey);
    void setLogEnabled(bool enabled);
    void setSupportedOrientations(unsigned mask);
    void setWeChat(std::string appId, std::string appSecret, std::string url);
    void setQQ(std::string appId, std::string appKey, std::string url);
    void setSinaSSO(std::string redirectUrl);
    Configuration configuration() const;

    // The platforms' apps always come back by an address, so there is no
    // abandoned login for this to close.
    void applicationDidBecomeActive() {}
    // Answers whether the address was a login answer of a platform set up here.
    bool handleOpenURL(const std::string& url);

    // --- Login ("sina", "qq", "wxsession") ---
    // A platform that is unknown or not set up answers kFailure on a later
    // pass without leaving the app. `presenter` is where a platform's own
    // login pages would show; the stand-in's platforms are apps.
    void login(const std::string& platform, const std::shared_ptr<ui::ViewController>& presenter,
               LoginCompletion completion);
    // The account a platform's app answers with; each has a sandbox account until set.
    void setAccount(const std::string& platform, Account account);
    // Queues how the next login ends (success at first).
    void scriptNextLogin(LoginOutcome outcome);

    // --- Sharing ---
    // Presents the sheet over `presenter`. `image` may be null; platform
    // names the service does not know are left out. The sheet reports to no
    // delegate: the member is told how the share went over `presenter`.
    void presentShareSheet(const std::shared_ptr<ui::ViewController>& presenter, const std::string& appKey,
                           const std::string& text, std::shared_ptr<gfx::Image> image,
                           const std::vector<std::string>& platforms);
    // Link, title and picture by platform, read when the member chooses one.
    PlatformContent& platformContent() { return content_; }
    // Posts made from the sheet, oldest first.
    std::vector<SharePost> outbox() const;

    // Fresh: nothing set up, scripted or posted; nothing on its way back.
    void reset();

private:
    ShareService() = default;

    std::string returnSchemeLocked(std::string_view platform) const;
    bool reachableLocked(std::string_view platform) const;
    // False when the platform cannot take the post; nothing is recorded then.
    bool record(SharePost post, const std::shared_ptr<gfx::Image>& sheetImage);

    mutable std::mutex mutex_;
    Configuration config_;
    std::map<std::string, Account, std::less<>> accounts_;
    std::deque<LoginOutcome> scriptedLogins_;
    pay::PendingAnswers<LoginCompletion> pendingLogins_;
    std::vector<SharePost> outbox_;
    PlatformContent content_;
};

}  // namespace share
