# SPDX-License-Identifier: MIT
"""A frame's points as the library serves them, turned into Python values."""

from __future__ import annotations

import ctypes
import os
from types import ModuleType
from typing import Any, NamedTuple

from ._library import NO_POINT_FRAME, MoviePoint

__all__ = ["Point", "POINT_DTYPE", "numpy_or_none", "to_points"]

# Names the fields as the package hands them out; the order is MoviePoint's.
POINT_DTYPE = [("x", "i2"), ("y", "i2"), ("z", "i2"), ("blanked", "?"), ("r", "u1"), ("g", "u1"), ("b", "u1")]


class Point(NamedTuple):
    """One point of a frame: ILDA coordinates (Y up), the beam's state and its colour."""

    x: int
    y: int
    z: int
    blanked: bool
    r: int
    g: int
    b: int


def numpy_or_none() -> ModuleType | None:
    """NumPy, unless it is missing or ``QUILLON_NO_NUMPY`` is set to anything but empty or 0."""
    if os.environ.get("QUILLON_NO_NUMPY", "") not in ("", "0"):
        return None
    try:
        import numpy
    except ImportError:
        return None
    return numpy


def to_points(records: ctypes.Array[MoviePoint]) -> Any:
    """The served points among ``records``, the library's no-point records left out.

    A NumPy structured array of POINT_DTYPE when NumPy is there, else a list of Point.
    """
    numpy = numpy_or_none()
    if numpy is None:
        return [Point(p.X, p.Y, p.Z, p.Blanking != 0, p.R, p.G, p.B) for p in records if p.FrameNr != NO_POINT_FRAME]
    raw = numpy.dtype([("x", "i2"), ("y", "i2"), ("z", "i2"), ("blanking", "u1"),
                       ("r", "u1"), ("g", "u1"), ("b", "u1"), ("frame", "i2")])
    served = numpy.frombuffer(records, dtype=raw, count=len(records))
    served = served[served["frame"] != NO_POINT_FRAME]
    points = numpy.empty(len(served), dtype=POINT_DTYPE)
    for name in ("x", "y", "z", "r", "g", "b"):
        points[name] = served[name]
    points["blanked"] = served["blanking"] != 0
    return points
