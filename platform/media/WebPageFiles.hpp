#pragma once
// File inputs of web pages pick from the photo library: pictures, movies or
// either, as the input's accept list asks.

namespace media {

// Makes every web view's file inputs open the image picker over the screen
// that shows the page. Called once at start.
void offerPickersToWebPages();

}  // namespace media
