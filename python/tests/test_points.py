# SPDX-License-Identifier: MIT
"""Frames and their points: the same as the C interface gives, with NumPy and without."""

from __future__ import annotations

import ctypes

import pytest

import ilda
import quillon
from quillon import _library


def reference_points(library, slot: int, frame: int) -> list[tuple]:
    """The served points of the frame as QLN_GetPoint gives them one by one."""
    points = []
    for index in range(library.GetPointsOfFrame(slot, frame)):
        p = library.GetPoint(slot, frame, index)
        if p.FrameNr != _library.NO_POINT_FRAME:
            points.append((p.X, p.Y, p.Z, p.Blanking == 255, p.R, p.G, p.B))
    return points


def as_tuples(points) -> list[tuple]:
    return [tuple(p.item() if hasattr(p, "item") else p) for p in points]


@pytest.fixture(params=["numpy", "list"])
def points_kind(request: pytest.FixtureRequest, monkeypatch: pytest.MonkeyPatch) -> str:
    """Each test runs with NumPy's arrays and once more with QUILLON_NO_NUMPY forcing lists."""
    if request.param == "numpy":
        pytest.importorskip("numpy")
        monkeypatch.delenv("QUILLON_NO_NUMPY", raising=False)
    else:
        monkeypatch.setenv("QUILLON_NO_NUMPY", "1")
    return request.param


def get_frame_points_in_pieces(library):
    """A stand-in for QLN_GetFramePoints that serves at most 7 records a call, built on QLN_GetPoint."""
    def get_frame_points(slot: int, frame: int, first: int, points, capacity: int) -> int:
        count = min(capacity, 7, library.GetPointsOfFrame(slot, frame) - first)
        for index in range(count):
            points[index] = library.GetPoint(slot, frame, first + index)
        return count
    return get_frame_points


@pytest.fixture(params=["library's one call", "in pieces", "point by point"])
def fetch(request: pytest.FixtureRequest, library, monkeypatch: pytest.MonkeyPatch) -> str:
    """Points read with QLN_GetFramePoints where the library has it, a call serving part, and without it."""
    if request.param == "library's one call" and library.GetFramePoints is None:
        pytest.skip("the library has no QLN_GetFramePoints")
    if request.param == "in pieces":
        monkeypatch.setattr(library, "GetFramePoints", get_frame_points_in_pieces(library))
    if request.param == "point by point":
        monkeypatch.setattr(library, "GetFramePoints", None)
    return request.param


def test_movie_point_has_the_headers_layout() -> None:
    offsets = {"X": 0, "Y": 2, "Z": 4, "Blanking": 6, "R": 7, "G": 8, "B": 9, "FrameNr": 10}
    assert {name: getattr(quillon.MoviePoint, name).offset for name in offsets} == offsets
    assert quillon.MoviePoint.X.size == quillon.MoviePoint.FrameNr.size == 2
    assert ctypes.sizeof(quillon.MoviePoint) == 12


def test_every_frame_of_a_sample_has_the_c_interfaces_points(sample, library, points_kind, fetch) -> None:
    with quillon.open(sample) as movie:
        assert len(movie) == library.GetNumOfMovieFrames(movie.slot) > 0
        for frame in movie:
            assert as_tuples(frame.points) == reference_points(library, movie.slot, frame.index)
            assert frame.positions == library.GetPointsOfFrame(movie.slot, frame.index)
            assert frame.dimensions == library.GetNumOfDimensions(movie.slot, frame.index)
            assert frame.format == library.GetFrameFormat(movie.slot, frame.index)


def test_numpy_points_are_a_structured_array(samples, points_kind) -> None:
    with quillon.open(samples / "star-true-colour.ild") as movie:
        points = movie[0].points
        first = points[0]
    if points_kind == "numpy":
        assert points.dtype.names == ("x", "y", "z", "blanked", "r", "g", "b")
        assert points.dtype["blanked"].kind == "b" and points.dtype["x"].itemsize == 2
        assert (int(first["x"]), int(first["y"]), bool(first["blanked"])) == (0, 18000, True)
    else:
        assert isinstance(points, list) and first == quillon.Point(0, 18000, 32767, True, 255, 64, 64)


def test_positions_without_a_point_are_left_out(points_kind) -> None:
    # An all-zero format 0 record reads back as no point.
    data = ilda.frame_3d([(100, 200, 300, 0, 1), (0, 0, 0, 0, 0), (-5, -6, -7, ilda.BLANKED, 2)]) + ilda.end()
    with quillon.from_bytes(data) as movie:
        frame = movie[0]
    assert frame.positions == 3
    assert [(p[0], p[1], p[2], p[3]) for p in as_tuples(frame.points)] == [(100, 200, 300, False), (-5, -6, -7, True)]


@pytest.mark.parametrize("name, frame, dimensions, format, frame_name", [
    ("star-true-colour.ild", 0, 2, quillon.FrameFormat.ILDA_2D_TRUE_COLOR, "Star"),
    ("star-true-colour.ild", 1, 2, quillon.FrameFormat.ILDA_2D_TRUE_COLOR, None),
    ("star.zpm", 0, 3, quillon.FrameFormat.ZPM, "Star frame 0"),
    ("spiral-3d.ild", -1, 3, quillon.FrameFormat.ILDA_3D, None),
    ("square-2d-palette.ild", 0, 2, quillon.FrameFormat.ILDA_2D, "Square"),
])
def test_frame_information(samples, name: str, frame: int, dimensions: int, format: quillon.FrameFormat,
                           frame_name: str | None) -> None:
    with quillon.open(samples / name) as movie:
        got = movie[frame]
    assert (got.dimensions, got.format, got.name) == (dimensions, format, frame_name)


@pytest.mark.parametrize("index", [3, -4])
def test_a_frame_outside_the_movie_is_an_index_error(index: int) -> None:
    with quillon.from_bytes(b"".join(ilda.frame_3d([(1, 1, 1, 0, 1)], n, 3) for n in range(3)) + ilda.end()) as movie:
        assert len(movie) == 3 and movie[-1].index == 2
        with pytest.raises(IndexError):
            movie[index]
