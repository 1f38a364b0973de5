# SPDX-License-Identifier: MIT
"""Where the tests find what the build made (the library: QUILLON_LIBRARY, the samples, the tool) and the sources' movies."""

from __future__ import annotations

import gc
import os
import pathlib

import pytest

SAMPLE_NAMES = ["spiral-3d.ild", "square-2d-palette.ild", "star.zpm", "star-true-colour.ild"]
SOURCES = pathlib.Path(__file__).resolve().parents[2]


def _corpus_movies() -> list[pathlib.Path]:
    """The fuzz corpora's movies: small real files, damaged ones among them; each content once."""
    seen: dict[bytes, pathlib.Path] = {}
    for folder in ("ilda", "zpm", "library"):
        for path in sorted((SOURCES / "fuzz" / "corpus" / folder).iterdir()):
            seen.setdefault(path.read_bytes(), path)
    return list(seen.values())


CORPUS_MOVIES = _corpus_movies()


def _folder(variable: str) -> pathlib.Path:
    if not os.environ.get(variable):
        pytest.skip(f"{variable} is not set")
    return pathlib.Path(os.environ[variable])


@pytest.fixture(params=SAMPLE_NAMES)
def sample(request: pytest.FixtureRequest) -> pathlib.Path:
    """Each sample movie of the build in turn."""
    return _folder("QUILLON_SAMPLES") / request.param


@pytest.fixture(params=[f"sample {name}" for name in SAMPLE_NAMES] +
                [str(path.relative_to(SOURCES)) for path in CORPUS_MOVIES])
def movie_file(request: pytest.FixtureRequest) -> pathlib.Path:
    """Each sample movie of the build, then each movie of the fuzz corpora."""
    kind, _, name = request.param.partition(" ")
    return _folder("QUILLON_SAMPLES") / name if kind == "sample" else SOURCES / request.param


@pytest.fixture
def samples() -> pathlib.Path:
    return _folder("QUILLON_SAMPLES")


@pytest.fixture
def tool() -> pathlib.Path:
    """The build's quillon command."""
    return _folder("QUILLON_TOOL")


@pytest.fixture
def library():
    """The package's binding of the library the tests run against."""
    from quillon import _library

    return _library.load()


@pytest.fixture(autouse=True)
def no_slot_left_behind(library):
    """Every test gives back the slots it took; one that does not fails, and the next starts clean."""
    yield
    gc.collect()
    held = [slot for slot in range(5) if library.GetNumOfMovieFrames(slot) >= 0]
    for slot in held:
        library.DeleteMovie(slot)
    assert held == [], f"slots still held: {held}"
