/*
 * Shows a region of the scripted world as streets, pins and an optional user dot. setRegion fits
 * the region to the view, and convertCoordinate maps degrees to points for everything drawRect
 * paints. The dot's position comes from LocationServices: the view registers as an observer, and
 * locate copies the current position, asks for a redraw and tells the delegate. Changes to region,
 * pins or dot only mark the view for display.
 */
#include "platform/media/MapView.hpp"

#include <cmath>
#include <numbers>

#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Canvas.hpp"

namespace media {

// Clipping matters because drawRect also paints streets and pins that lie partly or wholly outside
// the bounds.
void MapView::initWithFrame(const gfx::Rect& frame) {
    View::initWithFrame(frame);
    setClipsToBounds(true);
    setBackgroundColor(gfx::Color::fromRGB(242, 239, 233));
}

void MapView::setShowsUserLocation(bool shows) {
    if (shows == showsUserLocation_) return;
    showsUserLocation_ = shows;
    if (!shows) {
        // Forgetting the position keeps an old dot from reappearing when locating is switched on
        // again.
        userLocation_.reset();
        setNeedsDisplay();
        return;
    }
    std::weak_ptr<View> weak = sharedView();
    auto locateLater = [weak] {
        if (auto self = std::static_pointer_cast<MapView>(weak.lock())) self->locate();
    };
    // Registered once for the view's life; after switching off, locate ignores the calls.
    if (!observing_) {
        observing_ = true;
        LocationServices::shared().addObserver(weak, locateLater);
    }
    base::RunLoop::main().post(locateLater);
}

// Runs on each observer call and after switching on. Unlike LocationManager's report, it has no
// distance filter and repeats the same error each time.
void MapView::locate() {
    if (!showsUserLocation_) return;
    auto& services = LocationServices::shared();
    auto d = delegate();
    if (services.isEnabled() && services.isAuthorized() && services.position()) {
        userLocation_ = Location{*services.position(), 10, base::RunLoop::main().now()};
        setNeedsDisplay();
        if (d) d->mapView_didUpdateUserLocation(*this, *userLocation_);
        return;
    }
    if (services.isEnabled() && services.authorizationStatus() == LocationAuthorizationStatus::NotDetermined) {
        return;  // waits for the member's answer
    }
    if (d) d->mapView_didFailToLocateUserWithError(*this, services.currentError());
}

// The animation flag is ignored; the new region applies at once.
void MapView::setRegion(const CoordinateRegion& region, bool) {
    region_ = regionThatFits(region);
    setNeedsDisplay();
}

// Takes the larger of the two scales, so neither span gets smaller. In a 300 x 600 view at the
// equator, spans of 0.06 and 0.06 need 0.0001 and 0.0002 degrees per point; 0.0002 wins and the
// result is 0.12 by 0.06. Without a size there are no proportions to fit, and the region comes
// back as it is.
CoordinateRegion MapView::regionThatFits(const CoordinateRegion& region) const {
    auto size = bounds().size;
    if (size.width <= 0 || size.height <= 0) return region;
    // Degrees of longitude shrink towards the poles; compare spans in metres.
    double shrink = std::max(0.01, std::cos(region.center.latitude * std::numbers::pi / 180));
    double latPerPoint = region.span.latitudeDelta / size.height;
    double lonPerPoint = region.span.longitudeDelta * shrink / size.width;
    double perPoint = std::max(latPerPoint, lonPerPoint);
    return {region.center, {perPoint * size.height, perPoint * size.width / shrink}};
}

void MapView::addAnnotation(std::shared_ptr<PointAnnotation> annotation) {
    // drawRect dereferences each entry unchecked, so null must not get in.
    if (!annotation) return;
    annotations_.push_back(std::move(annotation));
    setNeedsDisplay();
}

void MapView::removeAnnotation(const std::shared_ptr<PointAnnotation>& annotation) {
    // Compares pointers, not contents, and removes every entry for that annotation if it was added
    // more than once.
    std::erase(annotations_, annotation);
    setNeedsDisplay();
}

// Latitude grows upwards and y downwards, hence the minus. With a height of 500 and a span of
// 0.05, a point 0.01 degrees north of the centre lands at 250 - 100 = 150. Both spans must be
// non-zero.
gfx::Point MapView::convertCoordinate(const Coordinate& c) const {
    auto size = bounds().size;
    double x = size.width / 2 + (c.longitude - region_.center.longitude) / region_.span.longitudeDelta * size.width;
    double y = size.height / 2 - (c.latitude - region_.center.latitude) / region_.span.latitudeDelta * size.height;
    return {x, y};
}

void MapView::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    const auto size = bounds().size;
    if (region_.span.latitudeDelta <= 0 || region_.span.longitudeDelta <= 0) return;
    // Streets every few hundred metres, fixed to the ground so the plan moves
    // with the region: main roads every fourth line.
    const double step = region_.span.latitudeDelta / 6;
    const gfx::Color road = gfx::Color::white();
    const gfx::Color edge = gfx::Color::fromRGB(218, 212, 200);
    auto lines = [&](double from, double to, auto&& draw) {
        // Lines are numbered from zero degrees, not from the region's edge, which keeps them in
        // place while the map moves at the same span. With a step of 0.01, a start of 39.845 gives
        // number 3984, a multiple of 4 and so a main road.
        double first = std::floor(from / step);
        for (double k = first; k * step <= to; k += 1) draw(k * step, std::fmod(std::abs(k), 4.0) == 0);
    };
    auto region = region_;
    lines(region.center.latitude - region.span.latitudeDelta, region.center.latitude + region.span.latitudeDelta,
          [&](double lat, bool main) {
              double y = convertCoordinate({lat, region.center.longitude}).y;
              double w = main ? 7 : 4;
              // The edge goes down first, one point wider on either side, and the road covers its
              // middle.
              canvas.fillRect({0, y - w / 2 - 1, size.width, w + 2}, edge);
              canvas.fillRect({0, y - w / 2, size.width, w}, main ? gfx::Color::fromRGB(252, 214, 120) : road);
          });
    lines(region.center.longitude - region.span.longitudeDelta, region.center.longitude + region.span.longitudeDelta,
          [&](double lon, bool main) {
              double x = convertCoordinate({region.center.latitude, lon}).x;
              double w = main ? 7 : 4;
              canvas.fillRect({x - w / 2 - 1, 0, w + 2, size.height}, edge);
              canvas.fillRect({x - w / 2, 0, w, size.height}, main ? gfx::Color::fromRGB(252, 214, 120) : road);
          });

    if (showsUserLocation_ && userLocation_) {
        // Each circle is offset by half its size, so all three share the centre p.
        auto p = convertCoordinate(userLocation_->coordinate);
        canvas.fillEllipse({p.x - 22, p.y - 22, 44, 44}, gfx::Color::fromRGB(0, 122, 255, 0.15));
        canvas.fillEllipse({p.x - 9, p.y - 9, 18, 18}, gfx::Color::white());
        canvas.fillEllipse({p.x - 6.5, p.y - 6.5, 13, 13}, gfx::Color::fromRGB(0, 122, 255));
    }
    // Pins come last and cover streets and dot. The stem's foot marks the coordinate; the head is
    // centred 30 points above it and overlaps the stem's top by 2.
    for (const auto& annotation : annotations_) {
        auto p = convertCoordinate(annotation->coordinate);
        canvas.fillEllipse({p.x - 3, p.y - 1.5, 6, 3}, gfx::Color::fromWhite(0, 0.25));  // shadow at the tip
        canvas.strokeLine({p.x, p.y}, {p.x, p.y - 24}, gfx::Color::fromWhite(0.35), 2);
        canvas.fillEllipse({p.x - 8, p.y - 38, 16, 16}, gfx::Color::fromRGB(220, 40, 40));
        canvas.fillEllipse({p.x - 4, p.y - 34, 5, 5}, gfx::Color::fromRGB(255, 150, 150));
    }
}

}  // namespace media
