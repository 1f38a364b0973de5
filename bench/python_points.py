# SPDX-License-Identifier: MIT
"""How fast the Python package hands out a whole movie: ``movie.points()`` against two baselines.

    QUILLON_LIBRARY=build-bench/library/interface/libQuillon.so.1 python3 bench/python_points.py [FILE]

The movie is a show of 600 frames of 800 points, true colour (ILDA format
5, 3.9 MB), written fresh into a temporary folder from a fixed seed, or the
FILE given. Measured, in CPU time of this process, as the median of
repeated runs:

- ``movie.points()`` of the loaded movie: one NumPy structured array of
  every point, made by one QLN_GetFramePoints a frame into one buffer;
  and, for comparison, every frame taken in turn with its points;
- a per-point ctypes loop, the way a caller without the package reads a
  movie: one QLN_GetPoint call a point, each record stored into one
  preallocated array (target: movie.points() at least 50 times faster);
- the C library's own work for the same points, called through ctypes as
  thinly as it can be: QLN_Readmovie, then one QLN_GetFramePoints a frame
  into one buffer, against ``quillon.open()`` and ``movie.points()``
  (target: within 3 times).

This is no test: ctest never runs it.
"""

from __future__ import annotations

import argparse
import ctypes
import os
import pathlib
import statistics
import struct
import sys
import tempfile
import time
import warnings
from typing import Callable

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "python"))

import numpy  # noqa: E402

import quillon  # noqa: E402
from quillon import _library  # noqa: E402

FRAMES, POINTS_PER_FRAME, SEED = 600, 800, 1
LAST_POINT, BLANKED = 0x80, 0x40


def make_show(path: pathlib.Path) -> None:
    """A format 5 show: frames of random points, one in sixteen blanked, each with a colour of its own."""
    generator = numpy.random.default_rng(SEED)
    record = numpy.dtype([("x", ">i2"), ("y", ">i2"), ("status", "u1"), ("b", "u1"), ("g", "u1"), ("r", "u1")])
    sections = []
    for frame in range(FRAMES):
        records = numpy.zeros(POINTS_PER_FRAME, dtype=record)
        for field in ("x", "y"):
            records[field] = generator.integers(-32768, 32768, POINTS_PER_FRAME)
        for field in ("r", "g", "b"):
            records[field] = generator.integers(0, 256, POINTS_PER_FRAME)
        records["status"] = numpy.where(generator.integers(0, 16, POINTS_PER_FRAME) == 0, BLANKED, 0)
        records["status"][-1] |= LAST_POINT
        sections.append(header(5, POINTS_PER_FRAME, frame) + records.tobytes())
    path.write_bytes(b"".join(sections) + header(5, 0, 0))


def header(format: int, count: int, number: int) -> bytes:
    return b"ILDA\0\0\0" + bytes([format]) + b"bench\0\0\0" + b"quillon\0" + struct.pack(
        ">HHHBB", count, number, FRAMES, 0, 0)


def median_seconds(run: Callable[[], object], repetitions: int) -> float:
    times = []
    for _ in range(repetitions):
        start = time.process_time()
        run()
        times.append(time.process_time() - start)
    return statistics.median(times)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("file", nargs="?", type=pathlib.Path, help="a movie to read instead of the generated show")
    parser.add_argument("--repetitions", type=int, default=21, help="runs of each fast measurement (default 21)")
    chosen = parser.parse_args()
    library = _library.load()
    with tempfile.TemporaryDirectory(prefix="quillon-bench-") as folder:
        path = chosen.file or pathlib.Path(folder) / "show.ild"
        if chosen.file is None:
            make_show(path)
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", quillon.DamagedMovieWarning)
            figures = measure(library, path, chosen.repetitions)
    report(path if chosen.file else f"a show of {FRAMES} frames of {POINTS_PER_FRAME} points, ILDA format 5",
           os.path.getsize(path) if chosen.file else FRAMES * (32 + 8 * POINTS_PER_FRAME) + 32, figures)
    return 0


def measure(library: _library.Library, path: pathlib.Path, repetitions: int) -> dict[str, float]:
    with quillon.open(path) as movie:
        points = movie.points()
        slot, frames = movie.slot, len(movie)
        positions = [library.GetPointsOfFrame(slot, frame) for frame in range(frames)]
        package = median_seconds(movie.points, repetitions)
        frame_by_frame = median_seconds(lambda: [frame.points for frame in movie], repetitions)

        def per_point() -> None:
            records = (quillon.MoviePoint * sum(positions))()
            at = 0
            for frame, count in enumerate(positions):
                for index in range(count):
                    records[at] = library.GetPoint(slot, frame, index)
                    at += 1

        loop = median_seconds(per_point, 3)
    encoded = os.fsencode(path)
    get_frame_points = library.GetFramePoints
    assert get_frame_points is not None, "the library has no QLN_GetFramePoints"

    def c_load_and_pass() -> None:
        # The options the package loads with: true colour, .ZPM in any case, full counts.
        before = library.SetReadOptions(11)
        slot = library.Readmovie(encoded)
        library.SetReadOptions(before)
        records = (quillon.MoviePoint * sum(positions))()
        address, size = ctypes.addressof(records), ctypes.sizeof(quillon.MoviePoint)
        for frame, count in enumerate(positions):
            get_frame_points(slot, frame, 0, address, count)
            address += count * size
        library.DeleteMovie(slot)

    def package_load_and_points() -> None:
        with quillon.open(path) as movie:
            movie.points()

    return {"points": len(points), "package": package, "frames": frame_by_frame, "loop": loop,
            "c": median_seconds(c_load_and_pass, repetitions),
            "package load": median_seconds(package_load_and_points, repetitions)}


def report(what: object, size: int, figures: dict[str, float]) -> None:
    points = int(figures["points"])
    rows = [
        ("movie.points()", figures["package"], ""),
        ("frame.points of every frame in turn", figures["frames"], ""),
        ("QLN_GetPoint per point (ctypes loop)", figures["loop"],
         f"{figures['loop'] / figures['package']:.0f} x movie.points(); target >= 50"),
        ("QLN_Readmovie + one QLN_GetFramePoints a frame", figures["c"], ""),
        ("quillon.open() + movie.points()", figures["package load"],
         f"{figures['package load'] / figures['c']:.2f} x the library's; target <= 3"),
    ]
    print(f"{what}: {size / 1e6:.2f} MB, {points} points; CPU time, medians")
    for name, seconds, ratio in rows:
        print(f"  {name:48} {seconds * 1e3:9.2f} ms  {points / seconds / 1e6:8.1f} M points/s  {ratio}")


if __name__ == "__main__":
    sys.exit(main())
