#pragma once
// A map of the scripted world: a region (centre and span in degrees) drawn as
// a plain street plan, point annotations as red pins, and, when asked, the
// member's position as a blue dot reported to the delegate as it moves.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/Location.hpp"
#include "platform/ui/View.hpp"

namespace media {

class MapView;

struct CoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
};

struct CoordinateRegion {
    Coordinate center;
    CoordinateSpan span;
};

enum class MapType { Standard, Satellite, Hybrid };

class PointAnnotation {
public:
    Coordinate coordinate;
    std::string title;
    std::string subtitle;
};

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    virtual void mapView_didUpdateUserLocation(MapView& map, const Location& location) { (void)map, (void)location; }
    virtual void mapView_didFailToLocateUserWithError(MapView& map, const LocationError& error) {
        (void)map, (void)error;
    }
};

class MapView : public ui::View {
public:
    void initWithFrame(const gfx::Rect& frame) override;

    std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { delegate_ = std::move(delegate); }
    MapType mapType() const { return mapType_; }
    void setMapType(MapType type) { mapType_ = type; }
    bool isZoomEnabled() const { return zoomEnabled_; }
    void setZoomEnabled(bool enabled) { zoomEnabled_ = enabled; }

    // Locating starts on the next pass of the main loop; it waits while the
    // member has not answered the permission question.
    bool showsUserLocation() const { return showsUserLocation_; }
    void setShowsUserLocation(bool shows);
    const std::optional<Location>& userLocation() const { return userLocation_; }

    const CoordinateRegion& region() const { return region_; }
    void setRegion(const CoordinateRegion& region, bool animated = false);
    // The region widened to the view's proportions, so it shows whole.
    CoordinateRegion regionThatFits(const CoordinateRegion& region) const;
    Coordinate centerCoordinate() const { return region_.center; }

    void addAnnotation(std::shared_ptr<PointAnnotation> annotation);
    void removeAnnotation(const std::shared_ptr<PointAnnotation>& annotation);
    const std::vector<std::shared_ptr<PointAnnotation>>& annotations() const { return annotations_; }

    // Where a coordinate lies in the view's bounds.
    gfx::Point convertCoordinate(const Coordinate& coordinate) const;

    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;

private:
    void locate();

    std::weak_ptr<MapViewDelegate> delegate_;
    MapType mapType_ = MapType::Standard;
    bool zoomEnabled_ = true;
    bool showsUserLocation_ = false;
    bool observing_ = false;
    std::optional<Location> userLocation_;
    CoordinateRegion region_{{39.9087, 116.3975}, {0.05, 0.05}};
    std::vector<std::shared_ptr<PointAnnotation>> annotations_;
};

}  // namespace media
