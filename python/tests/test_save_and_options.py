# SPDX-License-Identifier: MIT
"""Saving movies, and the reading options each load sets for itself."""

from __future__ import annotations

import pathlib
import threading

import pytest

import quillon


def points_of(movie: quillon.Movie) -> list[list[tuple]]:
    return [[tuple(int(value) for value in point) for point in frame.points] for frame in movie]


@pytest.mark.parametrize("target, format, written", [
    ("copy.zpm", None, quillon.FrameFormat.ZPM),
    ("COPY.ZPM", None, quillon.FrameFormat.ZPM),
    ("copy.ild", None, quillon.FrameFormat.ILDA_2D_TRUE_COLOR),
    ("copy.ild", 4, quillon.FrameFormat.ILDA_3D_TRUE_COLOR),
])
def test_a_saved_movie_reads_back_with_the_same_points(samples: pathlib.Path, tmp_path: pathlib.Path, target: str,
                                                        format: int | None, written: quillon.FrameFormat) -> None:
    with quillon.open(samples / "star-true-colour.ild") as movie:
        movie.save(tmp_path / target, format)
        with quillon.open(tmp_path / target) as copy:
            assert {frame.format for frame in copy} == {written}
            assert points_of(copy) == points_of(movie)


@pytest.mark.parametrize("format, dimensions", [(0, 3), (1, 2), (4, 3), (5, 2)])
def test_the_ilda_format_given_is_the_one_written(samples: pathlib.Path, tmp_path: pathlib.Path, format: int,
                                                   dimensions: int) -> None:
    with quillon.open(samples / "spiral-3d.ild") as movie:
        movie.save(tmp_path / "out.ild", format)
    with quillon.open(tmp_path / "out.ild") as copy:
        assert {int(frame.format) for frame in copy} == {format}
        assert {frame.dimensions for frame in copy} == {dimensions}


def test_a_zpm_suffix_in_capitals_needs_its_option(samples: pathlib.Path, tmp_path: pathlib.Path) -> None:
    capitals = tmp_path / "STAR.ZPM"
    capitals.write_bytes((samples / "star.zpm").read_bytes())
    with quillon.open(capitals) as movie:
        assert movie[0].format == quillon.FrameFormat.ZPM
    with pytest.raises(quillon.Error, match="not an ILDA file"):
        quillon.open(capitals, zpm_suffix_any_case=False)


def test_the_options_before_a_load_are_restored_after_it(library, samples: pathlib.Path) -> None:
    library.SetReadOptions(2)
    try:
        with quillon.open(samples / "star.zpm", zpm_suffix_any_case=False):
            pass
        assert library.SetReadOptions(0) == 2
    finally:
        library.SetReadOptions(0)


def test_loads_on_many_threads_each_read_with_their_own_options(samples: pathlib.Path) -> None:
    true_colour = (samples / "star-true-colour.ild").read_bytes()
    outcomes: dict[bool, set[str]] = {True: set(), False: set()}

    def run(option: bool) -> None:
        for _ in range(30):
            try:
                quillon.from_bytes(true_colour, "star.ild", true_color=option).close()
                outcomes[option].add("loaded")
            except quillon.Error:
                outcomes[option].add("refused")

    # A refused load warns nothing: under the tests' filter a warning would end its thread.
    threads = [threading.Thread(target=run, args=(option,)) for option in (True, False, True, False)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert outcomes == {True: {"loaded"}, False: {"refused"}}
