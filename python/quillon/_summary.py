# SPDX-License-Identifier: MIT
"""A movie summarised in the words and layout of ``quillon info``."""

from __future__ import annotations

from typing import NamedTuple, Optional

from . import _paths
from ._movie import FrameFormat, Movie, frame_facts
from ._points import Points

__all__ = ["summary_text"]

_FORMAT_WORDS = {
    FrameFormat.ILDA_3D: "ILDA format 0",
    FrameFormat.ILDA_2D: "ILDA format 1",
    FrameFormat.ILDA_3D_TRUE_COLOR: "ILDA format 4",
    FrameFormat.ILDA_2D_TRUE_COLOR: "ILDA format 5",
    FrameFormat.ILDA_3D_COLOR_TABLE: "ILDA format 0 coloured by format 3",
    FrameFormat.ILDA_2D_COLOR_TABLE: "ILDA format 1 coloured by format 3",
    FrameFormat.ZPM: "ZPM",
}
# The ILDA sections that make a frame of each format.
_SECTIONS = {
    FrameFormat.ILDA_3D: {0},
    FrameFormat.ILDA_2D: {1},
    FrameFormat.ILDA_3D_TRUE_COLOR: {4},
    FrameFormat.ILDA_2D_TRUE_COLOR: {5},
    FrameFormat.ILDA_3D_COLOR_TABLE: {0, 3},
    FrameFormat.ILDA_2D_COLOR_TABLE: {1, 3},
}

Range = tuple[int, int]


class Bounds(NamedTuple):
    """The box around a set of points; no z for points of flat frames, whose Z is a marker and not a depth."""

    x: Range
    y: Range
    z: Optional[Range]

    def joined(self, other: Bounds | None) -> Bounds:
        if other is None:
            return self
        z = _join(self.z, other.z) if self.z and other.z else self.z or other.z
        return Bounds(_join(self.x, other.x), _join(self.y, other.y), z)

    def __str__(self) -> str:
        axes = [("x", self.x), ("y", self.y)] + ([("z", self.z)] if self.z else [])
        return ", ".join(f"{axis} {low}..{high}" for axis, (low, high) in axes)


class Counts(NamedTuple):
    """Point positions by what the library serves there."""

    total: int
    lit: int
    blanked: int

    def __add__(self, other: object) -> Counts:
        assert isinstance(other, Counts)
        return Counts(self.total + other.total, self.lit + other.lit, self.blanked + other.blanked)

    def __str__(self) -> str:
        absent = self.total - self.lit - self.blanked
        return f"{self.total} points ({self.lit} lit, {self.blanked} blanked" + (
            f", {absent} absent)" if absent > 0 else ")")


def summary_text(shown: str, movie: Movie) -> str:
    """What ``quillon info`` writes of ``movie``, loaded from the file it names ``shown``."""
    library, slot = movie._library, movie.slot
    points, starts = movie.points(), movie.frame_starts
    frame_lines = []
    total, bounds, sections, zpm = Counts(0, 0, 0), None, set(), False
    for index in range(len(starts) - 1):
        positions, dimensions, format = frame_facts(movie, index)
        if dimensions is None:
            total += Counts(positions, 0, 0)
            frame_lines.append(f"frame {index}: {positions} points, no points served\n")
            continue
        served = points[int(starts[index]):int(starts[index + 1])]
        counts = Counts(positions, len(served) - _blanked(served), _blanked(served))
        box = _bounds(served, dimensions == 3)
        total += counts
        bounds = box.joined(bounds) if box else bounds
        sections |= _SECTIONS.get(format, set()) if format is not None else set()
        zpm = zpm or format == FrameFormat.ZPM
        words = _FORMAT_WORDS[format] if format is not None else "unknown format"
        frame_lines.append(f"frame {index}: {counts}, {dimensions}D, {words}" + (f", {box}" if box else "") + "\n")
    # Table 0 is the default palette every ILDA movie starts with; each
    # table beyond it came from a palette section. A ZPM movie has none.
    if movie.color_tables > 1:
        sections.add(2)
    lines = [
        ("File        ", shown),
        ("Format      ", _file_format(zpm or (movie.color_tables == 0 and not sections), sections)),
        ("Movie name  ", _paths.decode(library.GetMovieName(slot))),
        ("Movie frames", str(len(starts) - 1)),
        ("ColorTables ", str(movie.color_tables)),
        ("Scanheads   ", str(movie.scanner_heads)),
        ("Frame 0 name", _paths.decode(library.GetFrameName(slot))),
        ("Points      ", str(total)),
        ("Bounds      ", str(bounds) if bounds else "none"),
    ]
    if movie._damage is not None and movie._damage.words:
        lines.append(("Warning     ", movie._damage.words))
    return "".join(f"{label}: {value}\n" for label, value in lines) + "".join(frame_lines)


def _file_format(zpm: bool, sections: set[int]) -> str:
    if zpm:
        return "ZPM"
    if not sections:
        return "ILDA"
    listed = ", ".join(str(section) for section in sorted(sections))
    return f"ILDA (format {listed})" if len(sections) == 1 else f"ILDA (formats {listed})"


def _join(a: Range, b: Range) -> Range:
    return min(a[0], b[0]), max(a[1], b[1])


def _blanked(points: Points) -> int:
    if isinstance(points, list):
        return sum(point.blanked for point in points)
    return int(points["blanked"].sum())


def _bounds(points: Points, with_z: bool) -> Bounds | None:
    if len(points) == 0:
        return None
    return Bounds(_range(points, "x"), _range(points, "y"), _range(points, "z") if with_z else None)


def _range(points: Points, field: str) -> Range:
    if isinstance(points, list):
        values = [getattr(point, field) for point in points]
        return min(values), max(values)
    column = points[field]
    return int(column.min()), int(column.max())
