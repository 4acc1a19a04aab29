#pragma once
// Web views play the movies they are pointed at: a movie's bytes go to a file
// of their own under the temporary directory, and a movie player fills the
// web view with it, playing at once. The file goes with the view.

#include <memory>

namespace ui {
class View;
}

namespace media {

class MoviePlayerController;

// Sets the web views' movie maker; called once at start.
void playMoviesInWebViews();
// The player of a web view's movie view (WebView::movieView()), null for any other view.
std::shared_ptr<MoviePlayerController> moviePlayerOf(const ui::View& view);

}  // namespace media
