/*
 * Makes the canvas, runs `draw` at once and saves under `file` exactly as given, suffix and
 * extension included.
 */
#include "tools/artwork/Picture.hpp"

namespace artwork {

void writePicture(const std::filesystem::path& dir, const std::string& file, gfx::Size points,
                  const std::function<void(gfx::Canvas&, gfx::Size)>& draw) {
    gfx::Canvas c(points, 2);
    draw(c, points);
    c.image()->writePNG(dir / file);
}

}  // namespace artwork
