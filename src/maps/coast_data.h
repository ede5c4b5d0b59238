// The coasts, lakes and borders a map draws: GSHHG's shorelines and WDBII's borders at five
// resolutions, read from the shipped files COASTC.DAT (crude) ... COASTF.DAT (full) that
// tools/make_coasts.sh makes through GMT. README's "Map data" section gives the format, the
// region each resolution covers and how the files are made.
//
// Usage: GeoBox extent{9.2, 29.6, -80, -51};
//        CoastShapes shapes = readCoastShapes(extent, coastResolutionFor(extent, 1600, 1200));
#pragma once

#include "storm/sphere.h"

#include <string>
#include <vector>

namespace galeplot {

// GSHHG's five resolutions, coarsest first. Their Douglas-Peucker tolerances: crude 25 km,
// low 5 km, intermediate 1 km, high 0.2 km, full none (about 50 m of survey detail).
enum class CoastResolution { Crude, Low, Intermediate, High, Full };
inline constexpr int COAST_RESOLUTION_COUNT = 5;

// A latitude-longitude box in degrees: latitudes north positive, and west and east as
// longitudes EAST positive (the western Atlantic is about west -100, east -10), west < east.
// This is GMT's and GIS's convention, unlike GeoPoint's longitudeWest.
struct GeoBox {
  double south = 0;
  double north = 0;
  double west = 0;
  double east = 0;
  bool operator==(const GeoBox &) const = default;
};

// Shapes touching a box. Rings are closed (last point = first) and run as GSHHG has them;
// borders are open polylines. A ring is whole where it lies in the box and a margin round it;
// a stretch of it that lies wholly outside that margin is shortened to a chord that stays
// outside too, so a ring fills and strokes exactly over the box but is approximate beyond it.
// A border is cut into the pieces that come near the box.
struct CoastShapes {
  std::vector<std::vector<GeoPoint>> land;           // GSHHG level 1: continents and islands
  std::vector<std::vector<GeoPoint>> lakes;          // level 2, and level 4 (ponds on islands)
  std::vector<std::vector<GeoPoint>> islandsInLakes; // level 3
  std::vector<std::vector<GeoPoint>> nationalBorders;
  std::vector<std::vector<GeoPoint>> stateBorders; // states, provinces (the Americas)
};

// The region each resolution's file covers (crude and low the widest, full the narrowest):
// shapes outside it are not in the file.
GeoBox coastCoverage(CoastResolution resolution);

// GSHHG's letter for a resolution (c, l, i, h, f), as GMT's -D takes it.
char coastResolutionLetter(CoastResolution resolution);

// The resolution for a map of `extent` drawn `widthPx` x `heightPx` on Mercator: the coarsest
// whose tolerance is below the ground length of a pixel at the extent's middle latitude, and
// whose coverage holds the whole extent (else the finest that does; crude at worst).
CoastResolution coastResolutionFor(const GeoBox &extent, int widthPx, int heightPx);

// The shapes touching `extent` from the file of that resolution, the first COASTx.DAT of the
// data folders (platform/data_folders.h). Raises RuntimeError naming the file: 53 when it is
// in no data folder (the folders named), 54 when it is not a regular file or not a coast file of
// that resolution, 62 when it ends early.
CoastShapes readCoastShapes(const GeoBox &extent, CoastResolution resolution);
// The same from the file at `path`, which must hold `resolution`.
CoastShapes readCoastShapesFile(const std::string &path, const GeoBox &extent,
                                CoastResolution resolution);

// Whether `point` is on land by the shapes: inside a land ring and no lake in it, or on an
// island in a lake (a point on a ring's edge may fall either way).
bool isOnLand(const CoastShapes &shapes, GeoPoint point);

} // namespace galeplot
