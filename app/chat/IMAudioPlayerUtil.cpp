#include "app/chat/IMAudioPlayerUtil.hpp"

#include <system_error>
#include <utility>

#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/TestResets.hpp"

namespace {

base::Error playerError(const char* key, long code) { return {base::localizedOr(key, ""), code}; }

}  // namespace

std::shared_ptr<IMAudioPlayerUtil> IMAudioPlayerUtil::sharedInstance() {
    static std::shared_ptr<IMAudioPlayerUtil> shared = [] {
        base::registerTestReset("IMAudioPlayerUtil", [] { sharedInstance()->stop(); });
        return std::make_shared<IMAudioPlayerUtil>();
    }();
    return shared;
}

IMAudioPlayerUtil::~IMAudioPlayerUtil() { stop(); }

bool IMAudioPlayerUtil::isPlaying() { return sharedInstance()->player_ != nullptr; }

std::optional<std::string> IMAudioPlayerUtil::playingFilePath() {
    const auto& player = sharedInstance()->player_;
    if (!player || !player->isPlaying()) return std::nullopt;
    return player->url().string();
}

void IMAudioPlayerUtil::asyncPlayingWithPath(const std::string& path, Completion completion) {
    sharedInstance()->play(path, std::move(completion));
}

void IMAudioPlayerUtil::stopCurrentPlaying() { sharedInstance()->stop(); }

void IMAudioPlayerUtil::play(const std::string& path, Completion completion) {
    playFinish_ = std::move(completion);
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        auto finish = std::exchange(playFinish_, {});
        finish(playerError("error.notFound", kIMErrorFileNotFound));
        return;
    }
    if (player_) {
        player_->setDelegate({});
        player_->stop();
        player_.reset();
    }
    auto created = media::AudioPlayer::create(path);
    if (!created) {
        auto finish = std::exchange(playFinish_, {});
        finish(playerError("error.initPlayerFail", kIMErrorInitPlayerFail));
        return;
    }
    player_ = created.value();
    player_->setDelegate(weak_from_this());
    player_->prepareToPlay();
    player_->play();
}

void IMAudioPlayerUtil::stop() {
    if (player_) {
        player_->setDelegate({});
        player_->stop();
        player_.reset();
    }
    playFinish_ = {};
}

void IMAudioPlayerUtil::audioPlayerDidFinishPlaying(media::AudioPlayer&, bool) {
    auto finish = std::exchange(playFinish_, {});
    if (player_) player_->setDelegate({});
    player_.reset();
    finish(std::nullopt);
}

void IMAudioPlayerUtil::audioPlayerDecodeErrorDidOccur(media::AudioPlayer&, const base::Error&) {
    auto finish = std::exchange(playFinish_, {});
    if (player_) player_->setDelegate({});
    player_.reset();
    finish(playerError("error.palyFail", kIMErrorPlayFail));
}
