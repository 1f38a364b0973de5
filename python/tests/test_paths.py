# SPDX-License-Identifier: MIT
"""Paths on their way to the library: the file system's own bytes, and UTF-8 on Windows whatever Python's mode."""

from __future__ import annotations

import os
import pathlib

import pytest

import ilda
import quillon
from quillon import _paths


def movie_at(folder: pathlib.Path, name: str) -> pathlib.Path:
    path = folder / name
    path.write_bytes(ilda.frame_3d([(1, 2, 3, 0, 1)]) + ilda.end())
    return path


@pytest.mark.parametrize("name", ["café.ild", "日本.ild"])
def test_on_windows_a_path_goes_to_the_library_in_utf8(tmp_path, monkeypatch, name: str) -> None:
    # The library here opens the bytes it is given, as the Windows library
    # opens valid UTF-8: a path encoded as Python's legacy Windows mode
    # would (the ANSI code page) names no file.
    path = movie_at(tmp_path, name)
    monkeypatch.setattr(_paths, "WINDOWS", True)
    monkeypatch.setattr(os, "fsencode", lambda text: os.fspath(text).encode("cp1252", "replace"))
    with quillon.open(path) as movie:
        assert (movie.name, len(movie)) == (str(path), 1)
        movie.save(tmp_path / f"copy {name}")
    assert (tmp_path / f"copy {name}").is_file()


def test_on_windows_a_path_that_is_not_unicode_is_refused_in_words(monkeypatch) -> None:
    monkeypatch.setattr(_paths, "WINDOWS", True)
    with pytest.raises(quillon.Error, match="cannot be given to the library: it is not valid Unicode"):
        quillon.open("caf\udce9.ild")


def test_elsewhere_a_name_that_is_not_utf8_keeps_its_bytes(tmp_path) -> None:
    if os.name == "nt":
        pytest.skip("Windows names are Unicode")
    path = movie_at(tmp_path, os.fsdecode(b"caf\xe9.ild"))
    with quillon.open(path) as movie:
        assert movie.name == str(path) and os.fsencode(movie.name).endswith(b"caf\xe9.ild")
