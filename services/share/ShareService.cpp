/*
 * Simulates a share service in one process-wide object: its configuration, platform logins and the
 * posts made from its sheet. A login builds the address a platform's app would answer with and
 * posts it to the main run loop; the application receives it, and handleOpenURL matches it to the
 * waiting completion by the number in "state". Sharing goes from the sheet's chooser through
 * record, which adds the platform's own content and appends to the outbox. Set-up has to come
 * first, because the configured ids decide which schemes exist and which platforms take a post.
 * One mutex guards this state, while the per-platform content has its own.
 */
#include "services/share/ShareService.hpp"

#include <openssl/evp.h>

#include <cctype>
#include <charconv>
#include <utility>

#include "platform/base/Log.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/net/Url.hpp"
#include "platform/net/UrlEncoding.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/ProgressHUD.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "services/share/AccessToken.hpp"
#include "services/share/ShareSheetViewController.hpp"

namespace share {

namespace {

struct MdContextDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// A scheme is letters, digits, "+", "-" and "."; addresses carry it in lower case.
std::string schemeFrom(std::string_view text) {
    std::string scheme;
    // Characters other than letters and digits are dropped and the rest is lowered, so "wxAB_12"
    // becomes "wxab12". Login and handleOpenURL both get their scheme through here, which is what
    // makes the two ends compare equal.
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

// The fallback stands for Sina Weibo: login gets this far only with a return scheme, and
// returnSchemeLocked gives one to just these three platforms.
const char* sourceApplicationOf(std::string_view platform) {
    if (platform == platform::kQQ) return "com.tencent.mqq";
    if (platform == platform::kWechatSession) return "com.tencent.xin";
    return "com.sina.weibo";
}

// The token stays empty because login issues one for the user id when it builds the answer.
Account sandboxAccount(const std::string& platform) { return {platform + "_sandbox_user", "Kovi体验用户", {}}; }

}  // namespace

// The pointer refers into data, so it must not outlive this response or the removal of that entry.
const Account* LoginResponse::account(std::string_view platform) const {
    auto it = data.find(platform);
    return it == data.end() ? nullptr : &it->second;
}

// Gives an empty string when the digest cannot be started or finished, the same value a post
// without a picture carries.
std::string imageDigest(const gfx::Image& image) {
    std::unique_ptr<EVP_MD_CTX, MdContextDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return {};
    // The size goes in ahead of the pixels so that pictures with the same bytes but another shape
    // differ: 2x8 and 4x4 both hold 64 bytes of pixels, but start with "2x8:" and "4x4:".
    std::string size = std::to_string(image.pixelWidth()) + "x" + std::to_string(image.pixelHeight()) + ":";
    EVP_DigestUpdate(ctx.get(), size.data(), size.size());
    auto rowBytes = static_cast<std::size_t>(image.pixelWidth()) * 4;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        // Rows start a stride apart, yet just width times 4 bytes of each are hashed. Padding at a
        // row's end therefore never changes the digest.
        EVP_DigestUpdate(ctx.get(), image.data() + static_cast<std::ptrdiff_t>(y) * image.stride(), rowBytes);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0F];
    }
    return hex;
}

ShareService& ShareService::shared() {
    // The initializer runs once, on first use, so the test reset is registered a single time along
    // with the instance.
    static ShareService* service = [] {
        static ShareService instance;
        base::registerTestReset("share::ShareService", [] { instance.reset(); });
        return &instance;
    }();
    return *service;
}

// --- Set-up ---

void ShareService::setAppKey(std::string appKey) {
    std::lock_guard lock(mutex_);
    config_.appKey = std::move(appKey);
}

void ShareService::setLogEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    config_.logEnabled = enabled;
}

void ShareService::setSupportedOrientations(unsigned mask) {
    std::lock_guard lock(mutex_);
    config_.supportedOrientations = mask;
}

void ShareService::setWeChat(std::string appId, std::string appSecret, std::string url) {
    std::lock_guard lock(mutex_);
    config_.wechatAppId = std::move(appId);
    config_.wechatAppSecret = std::move(appSecret);
    config_.wechatUrl = std::move(url);
}

void ShareService::setQQ(std::string appId, std::string appKey, std::string url) {
    std::lock_guard lock(mutex_);
    config_.qqAppId = std::move(appId);
    config_.qqAppKey = std::move(appKey);
    config_.qqUrl = std::move(url);
}

void ShareService::setSinaSSO(std::string redirectUrl) {
    std::lock_guard lock(mutex_);
    config_.sinaRedirectUrl = std::move(redirectUrl);
}

ShareService::Configuration ShareService::configuration() const {
    std::lock_guard lock(mutex_);
    return config_;
}

// The scheme a platform's app opens this app by; empty while it is not set up.
std::string ShareService::returnSchemeLocked(std::string_view platform) const {
    // The caller holds mutex_. Platforms without a login, such as "wxtimeline", fall through to
    // the empty scheme even when their app is set up. A QQ id of "100" gives "tencent100".
    if (platform == platform::kWechatSession && !config_.wechatAppId.empty()) return schemeFrom(config_.wechatAppId);
    if (platform == platform::kQQ && !config_.qqAppId.empty()) return "tencent" + schemeFrom(config_.qqAppId);
    // The redirect address merely switches Sina login on; the scheme itself is made from the share
    // service's app key.
    if (platform == platform::kSina && !config_.sinaRedirectUrl.empty()) return "wb" + schemeFrom(config_.appKey);
    return {};
}

// WeChat and QQ take a post in their own apps, which the app can hand it to
// only once they are set up; the others post from the service's own pages.
bool ShareService::reachableLocked(std::string_view platform) const {
    // The caller holds mutex_. The timeline shares WeChat's app id and Qzone shares QQ's, so each
    // pair becomes reachable together.
    if (platform == platform::kWechatSession || platform == platform::kWechatTimeline)
        return !config_.wechatAppId.empty();
    if (platform == platform::kQQ || platform == platform::kQzone) return !config_.qqAppId.empty();
    return true;
}

// --- Login ---

void ShareService::setAccount(const std::string& platform, Account account) {
    std::lock_guard lock(mutex_);
    accounts_.insert_or_assign(platform, std::move(account));
}

void ShareService::scriptNextLogin(LoginOutcome outcome) {
    std::lock_guard lock(mutex_);
    scriptedLogins_.push_back(outcome);
}

void ShareService::login(const std::string& platform, const std::shared_ptr<ui::ViewController>& presenter,
                         LoginCompletion completion) {
    (void)presenter;
    std::string scheme;
    std::string appKey;
    std::uint64_t loginId = 0;
    auto outcome = LoginOutcome::Success;
    Account account;
    bool logging = false;
    {
        // Everything the answer needs is read under one lock, so a set-up call on another thread
        // cannot mix old and new values within one login.
        std::lock_guard lock(mutex_);
        scheme = returnSchemeLocked(platform);
        logging = config_.logEnabled;
        appKey = config_.appKey;
        if (!scheme.empty()) {
            // A scripted outcome is used up just by a login whose platform is set up; a refused
            // login leaves the queue as it was.
            if (!scriptedLogins_.empty()) {
                outcome = scriptedLogins_.front();
                scriptedLogins_.pop_front();
            }
            auto known = accounts_.find(platform);
            account = known == accounts_.end() ? sandboxAccount(platform) : known->second;
            // The completion is moved away here alone, so the branch for an empty scheme below
            // still has it to call.
            loginId = pendingLogins_.add(std::move(completion));
        }
    }
    if (scheme.empty()) {
        base::logWarning("share: login with \"" + platform + "\", which is not set up");
        // Posted with no delay rather than called directly, so the caller never sees its
        // completion run before login returns. Passing this as the owner lets reset cancel it.
        base::RunLoop::main().postAfter(
            0, [completion = std::move(completion)] { completion(LoginResponse{ResponseCode::kFailure, {}}); }, this);
        return;
    }
    int code = outcome == LoginOutcome::Success  ? ResponseCode::kSuccess
               : outcome == LoginOutcome::Cancel ? ResponseCode::kCancel
                                                 : ResponseCode::kFailure;
    // The state field carries the number pendingLogins_ gave this login, which is how the
    // returning address finds its completion.
    net::FormFields fields = {{"platform", platform}, {"state", std::to_string(loginId)}, {"code", std::to_string(code)}};
    if (code == ResponseCode::kSuccess) {
        fields.emplace_back("usid", account.usid);
        fields.emplace_back("name", account.userName);
        // The token is made from the user id and the app key copied above; an accessToken stored
        // through setAccount is not read here.
        fields.emplace_back("token", issueAccessToken(appKey, platform, account.usid));
    }
    std::string url = scheme + "://oauth?" + net::formEncode(fields);
    const char* source = sourceApplicationOf(platform);
    if (logging) base::logInfo("share: login with " + platform + " handed to its app");
    base::RunLoop::main().postAfter(
        kLoginDelay, [url, source] { ui::Application::sharedApplication().receiveURL(url, source); }, this);
}

// Returns false for an address that is not a login answer, so the app can try it elsewhere. Once
// the scheme matches it returns true, even when the login was cancelled or failed.
bool ShareService::handleOpenURL(const std::string& url) {
    auto parsed = net::Url::parse(url);
    if (!parsed || parsed->host != "oauth") return false;
    auto platform = parsed->queryValue("platform").value_or("");
    {
        std::lock_guard lock(mutex_);
        // The scheme must be the one the named platform would use now. A platform that is not set
        // up has an empty scheme and so does not match an address that carries one.
        if (platform.empty() || returnSchemeLocked(platform) != parsed->scheme) return false;
    }
    auto state = parsed->queryValue("state").value_or("");
    std::uint64_t loginId = 0;
    auto [end, error] = std::from_chars(state.data(), state.data() + state.size(), loginId);
    // The whole text has to be a number: "12" is taken as 12, while "12x", an empty text or a
    // value too large for 64 bits counts as no number.
    bool numbered = error == std::errc() && end == state.data() + state.size();
    auto waiting = pendingLogins_.take(numbered ? std::optional(loginId) : std::nullopt);
    // Starts out as kFailure, so a missing or unknown code needs no branch of its own.
    LoginResponse response;
    auto code = parsed->queryValue("code").value_or("");
    if (code == std::to_string(ResponseCode::kSuccess)) {
        response.responseCode = ResponseCode::kSuccess;
        response.data.emplace(platform, Account{parsed->queryValue("usid").value_or(""),
                                                parsed->queryValue("name").value_or(""),
                                                parsed->queryValue("token").value_or("")});
    } else if (code == std::to_string(ResponseCode::kCancel)) {
        response.responseCode = ResponseCode::kCancel;
    }
    // Runs after mutex_ is released, so a completion may call back into the service, for instance
    // to log in again, without locking a mutex its thread already holds.
    waiting(response);
    return true;
}

// --- Sharing ---

void ShareService::presentShareSheet(const std::shared_ptr<ui::ViewController>& presenter, const std::string& appKey,
                                     const std::string& text, std::shared_ptr<gfx::Image> image,
                                     const std::vector<std::string>& platforms) {
    if (!presenter) {
        base::logWarning("share: no screen to present the share sheet from");
        return;
    }
    // A differing key is just logged; the sheet is still shown.
    if (appKey != configuration().appKey) base::logWarning("share: the sheet was given another app key than the one set up");
    auto sheet = std::make_shared<ShareSheetViewController>();
    // Held weakly so the sheet's chooser does not keep the presenting screen alive. If that screen
    // is gone, the post is still recorded but nobody is told.
    std::weak_ptr<ui::ViewController> told = presenter;
    sheet->initWithPlatforms(platforms, [this, text, image, told](const std::string& platform) {
        const bool posted = record(SharePost{platform, text, {}, {}, {}}, image);
        auto screen = told.lock();
        if (!screen) return;
        // Over the whole window, beside whatever the screen itself shows, and
        // letting taps through: it only tells.
        std::shared_ptr<ui::View> over = screen->view()->window();
        // A view that is not in a window has none to give, so the message falls back to the
        // screen's own view.
        if (!over) over = screen->view();
        auto hud = ui::ProgressHUD::showHUDAddedTo(over, true);
        hud->setUserInteractionEnabled(false);
        hud->setMode(ui::ProgressHUDMode::Text);
        hud->setLabelText(posted ? "分享成功" : "分享失败");
        hud->setRemoveFromSuperViewOnHide(true);
        hud->hide(true, kOutcomeSeconds);
    });
    presenter->presentViewController(sheet, true);
}

bool ShareService::record(SharePost post, const std::shared_ptr<gfx::Image>& sheetImage) {
    // The content is read when the member chooses, so a link or picture set after the sheet opened
    // still counts. This call locks and unlocks its own mutex before mutex_ is taken, so the two
    // are never held together.
    auto content = content_.content(post.platform);
    post.url = std::move(content.url);
    post.title = std::move(content.title);
    // The platform's own picture wins over the one given to the sheet. It is hashed before mutex_
    // is taken, so a large picture does not hold up other callers.
    auto image = content.image ? content.image : sheetImage;
    if (image) post.imageDigest = imageDigest(*image);
    std::lock_guard lock(mutex_);
    if (!reachableLocked(post.platform)) {
        base::logWarning("share: \"" + post.platform + "\" is not set up; nothing posted");
        return false;
    }
    if (config_.logEnabled) base::logInfo("share: posted to " + post.platform);
    outbox_.push_back(std::move(post));
    return true;
}

std::vector<SharePost> ShareService::outbox() const {
    std::lock_guard lock(mutex_);
    return outbox_;
}

void ShareService::reset() {
    // Cancels what login posted before the state is cleared, so an answer from before the reset
    // does not arrive in the fresh service.
    base::RunLoop::main().cancelAll(this);
    content_.reset();
    std::lock_guard lock(mutex_);
    config_ = {};
    accounts_.clear();
    scriptedLogins_.clear();
    pendingLogins_.clear();
    outbox_.clear();
}

}  // namespace share
