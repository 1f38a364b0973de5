# SPDX-License-Identifier: MIT
"""Points as the library serves them, read frame by frame into one buffer and handed out as arrays or lists."""

from __future__ import annotations

import ctypes
import functools
import os
from types import ModuleType
from typing import TYPE_CHECKING, Any, NamedTuple, Union

from ._errors import Error
from ._library import NO_POINT_FRAME, Library, MoviePoint

if TYPE_CHECKING:
    import numpy
    from numpy.typing import NDArray

__all__ = ["Point", "POINT_DTYPE", "MOVIE_POINT_DTYPE", "Points", "FrameStarts", "numpy_or_none", "read_points",
           "frame_points"]

# The fields of MoviePoint by the names the package gives them, at the
# offsets of its 12 bytes, so that the library's records are viewed as they
# are and never copied field by field. Blanked is a bool: the library's 255
# is made 1 in place first. The frame is read unsigned, so that frames past
# 32767 keep their number (the library cuts it to 16 bits).
_NAMES = ["x", "y", "z", "blanked", "r", "g", "b"]
_FORMATS = ["i2", "i2", "i2", "?", "u1", "u1", "u1"]
_OFFSETS = [MoviePoint.X.offset, MoviePoint.Y.offset, MoviePoint.Z.offset, MoviePoint.Blanking.offset,
            MoviePoint.R.offset, MoviePoint.G.offset, MoviePoint.B.offset]
_RECORD_SIZE = ctypes.sizeof(MoviePoint)

POINT_DTYPE: dict[str, Any] = {"names": _NAMES, "formats": _FORMATS, "offsets": _OFFSETS, "itemsize": _RECORD_SIZE}
"""A frame's points: x, y, z, blanked, r, g, b (what ``numpy.dtype`` takes)."""

MOVIE_POINT_DTYPE: dict[str, Any] = {"names": _NAMES + ["frame"], "formats": _FORMATS + ["u2"],
                                     "offsets": _OFFSETS + [MoviePoint.FrameNr.offset], "itemsize": _RECORD_SIZE}
"""A movie's points: those of a frame and the number of the frame each belongs to."""

_RAW_DTYPE = {"names": ["blanking", "frame"], "formats": ["u1", "u2"],
              "offsets": [MoviePoint.Blanking.offset, MoviePoint.FrameNr.offset], "itemsize": _RECORD_SIZE}
_NO_POINT_FRAME_UNSIGNED = NO_POINT_FRAME & 0xFFFF


class Point(NamedTuple):
    """One point of a frame: ILDA coordinates (Y up), the beam's state and its colour."""

    x: int
    y: int
    z: int
    blanked: bool
    r: int
    g: int
    b: int


Points = Union["NDArray[numpy.void]", list[Point]]
"""Points served: a NumPy structured array (POINT_DTYPE, or MOVIE_POINT_DTYPE for a whole movie), or a list."""

FrameStarts = Union["NDArray[numpy.int64]", list[int]]
"""Where each frame's points begin in a movie's, and where the last one ends."""


def numpy_or_none() -> ModuleType | None:
    """NumPy, unless it is missing or ``QUILLON_NO_NUMPY`` is set to anything but empty or 0."""
    if os.environ.get("QUILLON_NO_NUMPY", "") not in ("", "0"):
        return None
    try:
        import numpy
    except ImportError:
        return None
    return numpy


@functools.lru_cache(maxsize=1)
def _numpy_dtypes(numpy: ModuleType) -> tuple[Any, Any, Any]:
    """The records as filled, as a movie's points and as a frame's, made once."""
    return numpy.dtype(_RAW_DTYPE), numpy.dtype(MOVIE_POINT_DTYPE), numpy.dtype(POINT_DTYPE)


def frame_points(library: Library, slot: int, frame: int) -> Points:
    """The points the library serves of one frame, read as read_points reads them, without the frame field."""
    points, _ = read_points(library, slot, range(frame, frame + 1))
    numpy = numpy_or_none()
    return points if isinstance(points, list) or numpy is None else points.view(_numpy_dtypes(numpy)[2])


def read_points(library: Library, slot: int, frames: range) -> tuple[Points, FrameStarts]:
    """The points the library serves of ``frames``, in order, and where each frame's begin.

    One buffer of MoviePoint records holds every position of the frames,
    filled by one QLN_GetFramePoints a frame. Positions without a point
    (an empty ILDA record, served as the no-point record) are left out.
    The starts are frames + 1 offsets: frame i's points are those from
    starts[i] to starts[i + 1].

    With NumPy the points are one structured array of MOVIE_POINT_DTYPE and
    the starts an int64 array; without it, a list of Point and a list.
    """
    positions = [library.GetPointsOfFrame(slot, frame) for frame in frames]
    if any(count < 0 for count in positions):
        # The movie was emptied from its slot on another thread.
        raise Error(f"the frames {frames.start} to {frames.stop - 1} of slot {slot} cannot be read")
    numpy = numpy_or_none()
    if numpy is None:
        return _point_lists(library, slot, frames, positions)
    raw_dtype, movie_dtype, _ = _numpy_dtypes(numpy)
    position_starts = numpy.zeros(len(positions) + 1, dtype=numpy.int64)
    numpy.cumsum(positions, out=position_starts[1:])
    raw = numpy.empty(int(position_starts[-1]), dtype=raw_dtype)
    _fill(library, slot, frames, positions, raw.ctypes.data)
    blanking = raw["blanking"]
    numpy.minimum(blanking, 1, out=blanking)
    points = raw.view(movie_dtype)
    # The no-point frame is the largest a frame field holds: a maximum,
    # which makes no array, tells whether any position is without a point.
    if int(raw["frame"].max(initial=0)) != _NO_POINT_FRAME_UNSIGNED:
        return points, position_starts
    absent = raw["frame"] == _NO_POINT_FRAME_UNSIGNED
    absent_before = numpy.zeros(len(raw) + 1, dtype=numpy.int64)
    numpy.cumsum(absent, out=absent_before[1:])
    return points[~absent], position_starts - absent_before[position_starts]


def _point_lists(library: Library, slot: int, frames: range, positions: list[int]) -> tuple[list[Point], list[int]]:
    records = (MoviePoint * sum(positions))()
    _fill(library, slot, frames, positions, ctypes.addressof(records))
    points: list[Point] = []
    starts = [0]
    at = 0
    for count in positions:
        points += [Point(p.X, p.Y, p.Z, p.Blanking != 0, p.R, p.G, p.B)
                   for p in records[at:at + count] if p.FrameNr != NO_POINT_FRAME]
        starts.append(len(points))
        at += count
    return points, starts


def _fill(library: Library, slot: int, frames: range, positions: list[int], address: int) -> None:
    """Writes the records of ``frames``, ``positions`` of each, one frame after the other from ``address`` on."""
    get_frame_points = library.GetFramePoints
    for frame, count in zip(frames, positions):
        if get_frame_points is None:
            records = (MoviePoint * count).from_address(address)
            for index in range(count):
                records[index] = library.GetPoint(slot, frame, index)
        else:
            done = 0
            while done < count:
                written = get_frame_points(slot, frame, done, address + done * _RECORD_SIZE, count - done)
                if written <= 0:
                    raise Error(f"the points of frame {frame} from {done} on cannot be read", written)
                done += written
        address += count * _RECORD_SIZE
