#!/usr/bin/env python3
"""The forecast cone as a short Python script with shapely would build it, for the comparison in
bench/cone_vs_shapely.sh: the same circles as galeplot's (the current position, every forecast and
table hour and hour 72; geodesic on the program's sphere, a chord straying at most 0.05 mile), the
convex hull of each two in turn, their union up to hour 72 and to the end, written as GeoJSON.

    cone_shapely.py FORECAST.FCT CONE.DAT OUT.json
"""
import json
import math
import sys

from shapely.geometry import MultiPoint, mapping
from shapely.ops import unary_union

EARTH_RADIUS_MILES = 69.057 * 180 / math.pi
MILES_PER_NAUTICAL_MILE = 1.15078
CHORD_MILES = 0.05


def forecast_track(path):
    with open(path) as rows:
        lines = rows.read().splitlines()[1:]
    track = []
    for line in lines:
        cells = line.split(",")
        if not cells[5] or not cells[6]:
            break
        track.append((int(cells[3]), float(cells[5]), float(cells[6])))
    return int(lines[0].split(",")[2][:4]), track


def season_radii(path, season):
    table = {}
    with open(path) as rows:
        for line in rows:
            if line[0].isdigit():
                year, hour, radius = line.strip().split(",")
                table.setdefault(int(year), []).append((int(hour), float(radius)))
    earlier = [year for year in table if year <= season]
    return table[max(earlier) if earlier else min(table)]


def interpolate(points, hour):
    """Linear between the (hour, value...) points around an hour, from (0, 0) for radii."""
    for (h1, *v1), (h2, *v2) in zip(points, points[1:]):
        if hour <= h2:
            f = (hour - h1) / (h2 - h1)
            return [a + (b - a) * f for a, b in zip(v1, v2)]
    return points[-1][1:]


def circle(latitude, west, radius_miles):
    if radius_miles <= 0:
        return [(-west, latitude)]
    step = 2 * math.degrees(math.acos(1 - CHORD_MILES / radius_miles)) if radius_miles > CHORD_MILES else 45
    steps = max(8, math.ceil(360 / step))
    lat1, lon1, d = math.radians(latitude), math.radians(-west), radius_miles / EARTH_RADIUS_MILES
    points = []
    for k in range(steps):
        b = math.radians(k * 360 / steps)
        lat2 = math.asin(math.sin(lat1) * math.cos(d) + math.cos(lat1) * math.sin(d) * math.cos(b))
        lon2 = lon1 + math.atan2(math.sin(b) * math.sin(d) * math.cos(lat1),
                                 math.cos(d) - math.sin(lat1) * math.sin(lat2))
        points.append((math.degrees(lon2), math.degrees(lat2)))
    return points


def rounded(value):
    """Coordinates to 5 decimals, as galeplot writes them."""
    if isinstance(value, (list, tuple)):
        return [rounded(item) for item in value]
    return round(value, 5) if isinstance(value, float) else value


def main():
    season, track = forecast_track(sys.argv[1])
    radii = [(0, 0.0)] + season_radii(sys.argv[2], season)
    last = min(track[-1][0], radii[-1][0])
    hours = sorted({0, 72} | {h for h, _, _ in track} | {h for h, _ in radii})
    circles = []
    for hour in (h for h in hours if h <= last):
        latitude, west = interpolate(track, hour)
        circles.append((hour, circle(latitude, west, interpolate(radii, hour)[0] * MILES_PER_NAUTICAL_MILE)))
    hulls = [(b[0], MultiPoint(a[1] + b[1]).convex_hull) for a, b in zip(circles, circles[1:])]
    cones = [unary_union([hull for hour, hull in hulls if hour <= until]) for until in (min(72, last), last)]
    features = []
    for days, cone in zip(("1-3", "1-5"), cones):
        geometry = mapping(cone)
        geometry = {"type": geometry["type"], "coordinates": rounded(geometry["coordinates"])}
        features.append({"type": "Feature", "properties": {"days": days}, "geometry": geometry})
    with open(sys.argv[3], "w") as out:
        json.dump({"type": "FeatureCollection", "features": features}, out)


if __name__ == "__main__":
    main()
