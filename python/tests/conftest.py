# SPDX-License-Identifier: MIT
"""Where the tests find what the build made: the library (QUILLON_LIBRARY), the sample movies and the tool."""

from __future__ import annotations

import gc
import os
import pathlib

import pytest

SAMPLE_NAMES = ["spiral-3d.ild", "square-2d-palette.ild", "star.zpm", "star-true-colour.ild"]


def _folder(variable: str) -> pathlib.Path:
    if not os.environ.get(variable):
        pytest.skip(f"{variable} is not set")
    return pathlib.Path(os.environ[variable])


@pytest.fixture(params=SAMPLE_NAMES)
def sample(request: pytest.FixtureRequest) -> pathlib.Path:
    """Each sample movie of the build in turn."""
    return _folder("QUILLON_SAMPLES") / request.param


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
