# SPDX-License-Identifier: MIT
"""Frames and their points, frame by frame and whole movies at once: what the C interface serves, NumPy or not."""

from __future__ import annotations

import ctypes
import pathlib
import warnings

import pytest

import ilda
import quillon
from conftest import SOURCES
from quillon import _library

FIELDS = ["x", "y", "z", "blanked", "r", "g", "b"]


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


def loaded(path: pathlib.Path) -> quillon.Movie:
    """The movie at ``path``; a damaged one is loaded all the same."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", quillon.DamagedMovieWarning)
        return quillon.open(path)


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
    def get_frame_points(slot: int, frame: int, first: int, address: int, capacity: int) -> int:
        count = min(capacity, 7, library.GetPointsOfFrame(slot, frame) - first)
        records = (quillon.MoviePoint * max(count, 0)).from_address(address)
        for index in range(count):
            records[index] = library.GetPoint(slot, frame, first + index)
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


def test_every_movie_file_reads_as_the_c_interface_serves_it(movie_file, library, points_kind) -> None:
    with loaded(movie_file) as movie:
        assert len(movie) == library.GetNumOfMovieFrames(movie.slot)
        for frame in movie:
            assert as_tuples(frame.points) == reference_points(library, movie.slot, frame.index)
            dimensions = library.GetNumOfDimensions(movie.slot, frame.index)
            format = library.GetFrameFormat(movie.slot, frame.index)
            assert (frame.dimensions, frame.format) == (dimensions if dimensions > 0 else None,
                                                        format if format >= 0 else None)


def test_a_movies_points_are_its_frames_points_one_after_the_other(movie_file, points_kind, fetch) -> None:
    with loaded(movie_file) as movie:
        points, starts = movie.points(), movie.frame_starts
        frames = list(movie)
    assert len(starts) == len(frames) + 1 and starts[0] == 0 and starts[-1] == len(points)
    for frame in frames:
        own = points[starts[frame.index]:starts[frame.index + 1]]
        if points_kind == "numpy":
            assert list(own["frame"]) == [frame.index] * len(own)
            own = own[FIELDS]
        assert as_tuples(own) == as_tuples(frame.points)


def test_numpy_points_view_the_librarys_records(samples, points_kind) -> None:
    with quillon.open(samples / "star-true-colour.ild") as movie:
        points = movie[0].points
        whole = movie.points()
        first = points[0]
    if points_kind == "numpy":
        assert points.dtype.names == tuple(FIELDS) and whole.dtype.names == tuple(FIELDS) + ("frame",)
        assert points.dtype.itemsize == whole.dtype.itemsize == ctypes.sizeof(quillon.MoviePoint)
        assert points.dtype["blanked"].kind == "b" and points.dtype["x"].itemsize == 2
        assert (int(first["x"]), int(first["y"]), bool(first["blanked"])) == (0, 18000, True)
        # The library's 255 is made a bool's 1, so that ~ and sums count right.
        assert int((~whole["blanked"]).sum()) + int(whole["blanked"].sum()) == len(whole)
        assert whole.flags.writeable
    else:
        assert isinstance(points, list) and first == quillon.Point(0, 18000, 32767, True, 255, 64, 64)
        assert isinstance(whole, list) and whole[0] == first


def test_positions_without_a_point_are_left_out(points_kind) -> None:
    # An all-zero format 0 record reads back as no point.
    data = (ilda.frame_3d([(100, 200, 300, 0, 1), (0, 0, 0, 0, 0), (-5, -6, -7, ilda.BLANKED, 2)], 0, 2) +
            ilda.frame_3d([(0, 0, 0, 0, 0), (7, 7, 7, 0, 1)], 1, 2) + ilda.end())
    with quillon.from_bytes(data) as movie:
        frame = movie[0]
        points, starts = movie.points(), movie.frame_starts
    assert frame.positions == 3
    assert [p[:4] for p in as_tuples(frame.points)] == [(100, 200, 300, False), (-5, -6, -7, True)]
    assert list(starts) == [0, 2, 3]
    assert [p[:3] for p in as_tuples(points)] == [(100, 200, 300), (-5, -6, -7), (7, 7, 7)]


EMPTY_FRAMES = {
    # A true-colour show whose total counts one frame more than it holds.
    "true-colour frame never reached": ilda.frame_2d_true_colour([(10, 20, 0, 255, 0, 0)], 0, 2) + ilda.end(5),
    "empty last frame": ilda.frame_3d([(1, 2, 3, 0, 1)], 0, 2) + ilda.header(0, 0, 1, 2) + ilda.end(),
    "a frame number left out": ilda.frame_3d([(1, 2, 3, 0, 1)], 0, 3) + ilda.frame_3d([(4, 5, 6, 0, 1)], 2, 3) +
    ilda.end(),
}


@pytest.mark.parametrize("data", EMPTY_FRAMES.values(), ids=EMPTY_FRAMES.keys())
def test_a_frame_served_no_point_is_an_empty_frame_without_format(library, points_kind, data: bytes) -> None:
    with quillon.from_bytes(data) as movie:
        frames = list(movie)
        points, starts = movie.points(), movie.frame_starts
        formats = [library.GetFrameFormat(movie.slot, index) for index in range(len(movie))]
    served = [len(frame.points) > 0 for frame in frames]
    assert [format != -1 for format in formats] == served and False in served
    empty = [frame for frame in frames if frame.format is None]
    assert [(len(frame.points), frame.dimensions, "no points served" in repr(frame)) for frame in empty] == [
        (0, None, True)]
    assert list(starts) == [0] + [sum(served[:index + 1]) for index in range(len(frames))]
    assert len(points) == starts[-1]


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


def three_frames() -> quillon.Movie:
    return quillon.from_bytes(b"".join(ilda.frame_3d([(n, n, n, 0, 1)], n, 3) for n in range(3)) + ilda.end())


@pytest.mark.parametrize("index", [3, -4])
def test_a_frame_outside_the_movie_is_an_index_error(index: int) -> None:
    with three_frames() as movie:
        assert len(movie) == 3 and movie[-1].index == 2
        with pytest.raises(IndexError):
            movie[index]


@pytest.mark.parametrize("index, frames", [
    (slice(None), [0, 1, 2]), (slice(1, None), [1, 2]), (slice(-2, None), [1, 2]), (slice(None, None, -1), [2, 1, 0]),
    (slice(0, 3, 2), [0, 2]), (slice(5, 9), []),
])
def test_a_slice_of_a_movie_is_a_list_of_its_frames(index: slice, frames: list[int]) -> None:
    with three_frames() as movie:
        got = movie[index]
        assert isinstance(got, list)
        assert [frame.index for frame in got] == frames
        assert [int(frame.points[0][0]) for frame in got] == frames


def test_a_movie_is_a_sequence_of_frames() -> None:
    import collections.abc

    with three_frames() as movie:
        assert isinstance(movie, collections.abc.Sequence)
        assert [frame.index for frame in reversed(movie)] == [2, 1, 0]
        assert bool(movie)
    assert not movie


def test_numpys_integers_index_a_movie() -> None:
    numpy = pytest.importorskip("numpy")
    with three_frames() as movie:
        assert movie[numpy.int64(-2)].index == 1


def test_a_movie_without_frames_is_false() -> None:
    with quillon.open(SOURCES / "fuzz/corpus/zpm/no-frames.zpm") as movie:
        assert (len(movie), bool(movie), list(movie.frame_starts), len(movie.points())) == (0, False, [0], 0)
