// GEOS (Debian libgeos-dev, the geometry engine of GDAL and QGIS) as the judge of the program's
// polygons: whether they are valid as GIS tools take them, and the union GEOS itself makes of the
// same pieces. Through GEOS's reentrant C API; coordinates are longitude east and latitude.
#pragma once

#include "storm/cone.h"

#include <geos_c.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace galeplot::testing {

class GeosJudge {
public:
  struct Free {
    GEOSContextHandle_t context;
    void operator()(GEOSGeometry *geometry) const { GEOSGeom_destroy_r(context, geometry); }
  };
  using Geometry = std::unique_ptr<GEOSGeometry, Free>;

  GeosJudge() : context_(GEOS_init_r()) {}
  ~GeosJudge() { GEOS_finish_r(context_); }
  GeosJudge(const GeosJudge &) = delete;
  GeosJudge &operator=(const GeosJudge &) = delete;

  // Nothing when a ring is not closed or has fewer than four points.
  Geometry polygon(const GeoPolygon &polygon) const {
    GEOSGeometry *shell = ring(polygon.exterior);
    std::vector<GEOSGeometry *> holes;
    bool made = shell != nullptr;
    for (const auto &hole : polygon.holes) {
      holes.push_back(ring(hole));
      made = made && holes.back();
    }
    if (!made) {
      for (GEOSGeometry *part : holes)
        if (part)
          GEOSGeom_destroy_r(context_, part);
      if (shell)
        GEOSGeom_destroy_r(context_, shell);
      return own(nullptr);
    }
    return own(GEOSGeom_createPolygon_r(context_, shell, holes.data(),
                                        static_cast<unsigned>(holes.size())));
  }
  Geometry polygon(const std::vector<GeoPoint> &exterior) const {
    return polygon(GeoPolygon{exterior, {}});
  }
  // GEOS's own union of polygons.
  Geometry unionOf(const std::vector<std::vector<GeoPoint>> &rings) const {
    std::vector<GEOSGeometry *> parts;
    for (const auto &points : rings)
      parts.push_back(polygon(points).release());
    const Geometry collection = own(GEOSGeom_createCollection_r(
        context_, GEOS_MULTIPOLYGON, parts.data(), static_cast<unsigned>(parts.size())));
    return own(GEOSUnaryUnion_r(context_, collection.get()));
  }
  Geometry fromGeoJson(std::string_view text) const {
    GEOSGeoJSONReader *reader = GEOSGeoJSONReader_create_r(context_);
    GEOSGeometry *read =
        GEOSGeoJSONReader_readGeometry_r(context_, reader, std::string(text).c_str());
    GEOSGeoJSONReader_destroy_r(context_, reader);
    return own(read);
  }

  // Empty when GEOS finds the geometry valid, else its reason ("Self-intersection[...]").
  std::string whyInvalid(const GEOSGeometry *geometry) const {
    if (GEOSisValid_r(context_, geometry) == 1)
      return {};
    char *reason = GEOSisValidReason_r(context_, geometry);
    std::string text = reason ? reason : "invalid";
    GEOSFree_r(context_, reason);
    return text;
  }
  double area(const GEOSGeometry *geometry) const {
    double value = 0;
    GEOSArea_r(context_, geometry, &value);
    return value;
  }
  // The area that lies in one of the two and not the other (square degrees).
  double differenceArea(const GEOSGeometry *a, const GEOSGeometry *b) const {
    const Geometry difference = own(GEOSSymDifference_r(context_, a, b));
    return difference ? area(difference.get()) : -1;
  }
  // Whether the point lies inside or on the outline.
  bool covers(const GEOSGeometry *geometry, GeoPoint point) const {
    const Geometry at =
        own(GEOSGeom_createPointFromXY_r(context_, -point.longitudeWest, point.latitude));
    return GEOSCovers_r(context_, geometry, at.get()) == 1;
  }
  double length(const GEOSGeometry *geometry) const {
    double value = 0;
    GEOSLength_r(context_, geometry, &value);
    return value;
  }
  // The first part of a collection (the geometry of GeoJSON's first feature); the geometry
  // itself when it is none.
  const GEOSGeometry *first(const GEOSGeometry *geometry) const {
    return GEOSGetNumGeometries_r(context_, geometry) >= 1 &&
                   GEOSGeomTypeId_r(context_, geometry) == GEOS_GEOMETRYCOLLECTION
               ? GEOSGetGeometryN_r(context_, geometry, 0)
               : geometry;
  }
  std::string typeOf(const GEOSGeometry *geometry) const {
    char *type = GEOSGeomType_r(context_, geometry);
    std::string text = type;
    GEOSFree_r(context_, type);
    return text;
  }
  int holeCount(const GEOSGeometry *polygon) const {
    return GEOSGetNumInteriorRings_r(context_, polygon);
  }

private:
  Geometry own(GEOSGeometry *geometry) const { return Geometry(geometry, Free{context_}); }
  GEOSGeometry *ring(const std::vector<GeoPoint> &points) const {
    GEOSCoordSequence *sequence =
        GEOSCoordSeq_create_r(context_, static_cast<unsigned>(points.size()), 2);
    for (std::size_t i = 0; i < points.size(); ++i)
      GEOSCoordSeq_setXY_r(context_, sequence, static_cast<unsigned>(i), -points[i].longitudeWest,
                           points[i].latitude);
    return GEOSGeom_createLinearRing_r(context_, sequence);
  }

  GEOSContextHandle_t context_;
};

} // namespace galeplot::testing
