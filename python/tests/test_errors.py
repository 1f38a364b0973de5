# SPDX-License-Identifier: MIT
"""Failures as quillon.Error, with the library's code and its words."""

from __future__ import annotations

import pathlib
import warnings

import pytest

import ilda
import quillon

FAILED, BAD_FORMAT, WRITE_FAILED = -1, -4, -5


def star(samples: pathlib.Path) -> quillon.Movie:
    return quillon.open(samples / "star.zpm")


@pytest.fixture(params=["error", "always", "default", "ignore"])
def any_filter(request: pytest.FixtureRequest):
    """Each warnings filter in turn, recording what gets through."""
    with warnings.catch_warnings(record=True) as warned:
        warnings.simplefilter(request.param)
        yield warned


@pytest.mark.parametrize("make, words", [
    (lambda folder: folder / "nowhere.ild", "no such file"),
    (lambda folder: folder, "is a directory"),
    (lambda folder: write(folder / "empty.ild", b""), "empty file"),
    # The library asks about a file that is not ILDA before it refuses it:
    # the question says the same as the words.
    (lambda folder: write(folder / "page.ild", b"<?xml version='1.0'?>"), "not an ILDA file (starts with 3C 3F 78 6D)"),
    (lambda folder: write(folder / "cut.ild", ilda.header(0, 2)[:20]), "the file ends inside a frame header"),
])
def test_a_file_that_cannot_be_loaded_raises_the_error_alone(tmp_path: pathlib.Path, any_filter, make,
                                                             words: str) -> None:
    path = make(tmp_path)
    with pytest.raises(quillon.Error) as caught:
        quillon.open(path)
    assert (caught.value.code, caught.value.words, str(caught.value)) == (FAILED, words, f"cannot load {path}: {words}")
    assert any_filter == []


@pytest.mark.parametrize("from_memory", [True, False], ids=["library's load from memory", "through a file"])
def test_bytes_that_cannot_be_loaded_are_named_as_given(library, monkeypatch: pytest.MonkeyPatch,
                                                        from_memory: bool) -> None:
    if from_memory and library.ReadmovieFromMemory is None:
        pytest.skip("the library has no QLN_ReadmovieFromMemory")
    if not from_memory:
        monkeypatch.setattr(library, "ReadmovieFromMemory", None)
    with pytest.raises(quillon.Error) as caught:
        quillon.from_bytes(b"", "blank.ild")
    assert (caught.value.code, str(caught.value)) == (FAILED, "cannot load blank.ild: empty file")


def test_true_colour_off_refuses_a_true_colour_file(samples: pathlib.Path, any_filter) -> None:
    with pytest.raises(quillon.Error, match=r"format 5 at byte 0 cannot be read \(true colour is off\)"):
        quillon.open(samples / "star-true-colour.ild", true_color=False)
    assert any_filter == []


@pytest.mark.parametrize("target, format, code, words", [
    ("missing/out.ild", None, WRITE_FAILED, "no such folder"),
    ("missing/out.zpm", None, WRITE_FAILED, "no such folder"),
    ("out.ild", 3, BAD_FORMAT, "not a format that can be written"),
])
def test_a_save_that_fails(samples: pathlib.Path, tmp_path: pathlib.Path, target: str, format: int | None, code: int,
                           words: str) -> None:
    with star(samples) as movie, pytest.raises(quillon.Error) as caught:
        movie.save(tmp_path / target, format)
    assert (caught.value.code, caught.value.words) == (code, words)
    assert not (tmp_path / target).exists()


def test_a_zpm_file_has_no_ilda_format(samples: pathlib.Path, tmp_path: pathlib.Path) -> None:
    with star(samples) as movie, pytest.raises(ValueError):
        movie.save(tmp_path / "out.zpm", 1)


@pytest.mark.parametrize("use", [len, lambda movie: movie[0], lambda movie: movie.slot,
                                 lambda movie: movie.save("never.zpm")])
def test_a_closed_movie_is_an_error(samples: pathlib.Path, use) -> None:
    movie = star(samples)
    movie.close()
    movie.close()
    assert movie.closed
    with pytest.raises(quillon.Error, match="is closed") as caught:
        use(movie)
    assert caught.value.code is None


def test_the_sixth_movie_finds_no_slot(samples: pathlib.Path) -> None:
    movies = [star(samples) for _ in range(5)]
    try:
        assert sorted(movie.slot for movie in movies) == [0, 1, 2, 3, 4]
        with pytest.raises(quillon.Error) as caught:
            star(samples)
        assert caught.value.code == FAILED
    finally:
        for movie in movies:
            movie.close()
    with star(samples) as movie:
        assert movie.slot == 0


def test_a_library_that_is_not_there(tmp_path: pathlib.Path) -> None:
    with pytest.raises(quillon.Error, match="cannot load the Quillon library") as caught:
        quillon.open(ilda_file(tmp_path), library=tmp_path / "libNothing.so")
    assert caught.value.code is None


def test_a_library_that_is_not_quillon(tmp_path: pathlib.Path) -> None:
    import ctypes.util

    with pytest.raises(quillon.Error, match="has no export QLN_Readmovie; it is not a Quillon library"):
        quillon.open(ilda_file(tmp_path), library=ctypes.util.find_library("c"))


def ilda_file(folder: pathlib.Path) -> pathlib.Path:
    return write(folder / "one.ild", ilda.frame_3d([(1, 2, 3, 0, 1)]) + ilda.end())


def write(path: pathlib.Path, data: bytes) -> pathlib.Path:
    path.write_bytes(data)
    return path
