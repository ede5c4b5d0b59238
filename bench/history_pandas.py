#!/usr/bin/env python3
"""Which storms of a HURDAT2 archive came within MILES of a place, the usual Python way.

Reads the archive into a pandas DataFrame, interpolates every storm's track to hourly points
in time, and keeps the storms that have a point within the radius (great-circle distance).
This is the method galeplot's `history` is measured against in bench/history_vs_pandas.sh.

    history_pandas.py ARCHIVE LAT LON [MILES]   (LAT, LON in degrees, north and east positive)

Prints one line per storm found (ID, name, closest hourly point in miles), then a count.
"""
import sys

import numpy as np
import pandas as pd

EARTH_RADIUS_MILES = 3958.8


def read_hurdat2(path):
    rows = []
    storm_id = name = None
    with open(path, newline=None) as archive:  # universal newlines: LF, CR LF or CR
        for line in archive:
            fields = [field.strip() for field in line.split(",")]
            if len(fields) < 4:
                continue
            if len(fields) == 4 and fields[0][:2].isalpha():
                storm_id, name = fields[0], fields[1]
                continue
            lat = float(fields[4][:-1]) * (1 if fields[4][-1] == "N" else -1)
            lon = float(fields[5][:-1]) * (-1 if fields[5][-1] == "W" else 1)
            rows.append((storm_id, name, fields[0] + fields[1], lat, lon, int(fields[6])))
    frame = pd.DataFrame(rows, columns=["id", "name", "when", "lat", "lon", "wind"])
    frame["time"] = pd.to_datetime(frame["when"], format="%Y%m%d%H%M")
    frame["wind"] = frame["wind"].where(frame["wind"] >= 0)
    return frame.drop(columns="when")


def hourly(track):
    """The track's fixes and every whole hour between them, interpolated in time."""
    track = track.set_index("time")[["lat", "lon", "wind"]]
    track = track[~track.index.duplicated()]
    hours = pd.date_range(track.index[0].ceil("H"), track.index[-1].floor("H"), freq="H")
    both = track.reindex(track.index.union(hours))
    return both.interpolate(method="time").loc[hours.union(track.index)]


def miles_from(lat, lon, place_lat, place_lon):
    lat1, lon1, lat2, lon2 = map(np.radians, (lat, lon, place_lat, place_lon))
    a = np.sin((lat2 - lat1) / 2) ** 2 + np.cos(lat1) * np.cos(lat2) * np.sin((lon2 - lon1) / 2) ** 2
    return 2 * EARTH_RADIUS_MILES * np.arcsin(np.sqrt(a))


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    archive, place_lat, place_lon = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    radius = float(sys.argv[4]) if len(sys.argv) == 5 else 65
    frame = read_hurdat2(archive)
    found = []
    for (storm_id, name), track in frame.groupby(["id", "name"], sort=False):
        points = hourly(track)
        nearest = miles_from(points["lat"].to_numpy(), points["lon"].to_numpy(), place_lat, place_lon).min()
        if nearest <= radius:
            found.append((storm_id, name, nearest))
    for storm_id, name, nearest in found:
        print(f"{storm_id} {name} {nearest:.0f}")
    print(f"{len(found)} storms")


if __name__ == "__main__":
    main()
