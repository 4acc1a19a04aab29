/*
 * Gives web views a view that plays a movie from its bytes. The maker set on WebView creates a
 * MovieSurface, whose start() writes the bytes to a temporary file, points a player at it and lays
 * the player's picture over the whole surface. The surface owns both player and file, and its
 * destructor ends both. moviePlayerOf() leads from such a view back to its player.
 */
#include "platform/media/WebViewMovies.hpp"

#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/base/Log.hpp"
#include "platform/media/MoviePlayerController.hpp"
#include "platform/ui/WebView.hpp"

namespace media {

namespace {

// The player and the file it reads live as long as the view that shows them.
class MovieSurface final : public ui::View {
public:
    // The player stops before the file it reads is removed. The error code overload keeps remove()
    // from throwing out of a destructor, and file_ is empty if start() found no temporary
    // directory.
    ~MovieSurface() override {
        if (player_) player_->stop();
        std::error_code ignored;
        if (!file_.empty()) std::filesystem::remove(file_, ignored);
    }

    bool start(const std::string& bytes) {
        std::random_device random;
        std::error_code error;
        auto folder = std::filesystem::temp_directory_path(error);
        if (error) return false;
        // Two random numbers in the name keep surfaces that play at the same time from sharing a
        // file.
        file_ = folder / ("kovi-movie-" + std::to_string(random()) + "-" + std::to_string(random()) + ".mp4");
        {
            // The inner block closes the stream, so the bytes are flushed before the player is
            // given the path.
            std::ofstream out(file_, std::ios::binary | std::ios::trunc);
            if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
        }
        player_ = std::make_shared<MoviePlayerController>();
        player_->initWithContentURL(file_.string());
        player_->setMovieSourceType(MovieSourceType::File);
        player_->setShouldAutoplay(true);
        auto picture = player_->view();
        picture->setFrame(bounds());
        picture->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
        addSubview(picture);
        player_->prepareToPlay();
        return true;
    }

    const std::shared_ptr<MoviePlayerController>& player() const { return player_; }

private:
    std::filesystem::path file_;
    std::shared_ptr<MoviePlayerController> player_;
};

}  // namespace

void playMoviesInWebViews() {
    ui::WebView::setMovieViewMaker([](const std::string&, std::string bytes) -> std::shared_ptr<ui::View> {
        auto surface = ui::makeView<MovieSurface>();
        surface->setBackgroundColor(gfx::Color::black());
        // On failure the surface is dropped on return, and its destructor removes a partly written
        // file.
        if (!surface->start(bytes)) {
            base::logWarning("web view: a movie could not be kept for playing");
            return nullptr;
        }
        return surface;
    });
}

std::shared_ptr<MoviePlayerController> moviePlayerOf(const ui::View& view) {
    if (auto* surface = dynamic_cast<const MovieSurface*>(&view)) return surface->player();
    return nullptr;
}

}  // namespace media
