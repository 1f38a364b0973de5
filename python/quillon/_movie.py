# SPDX-License-Identifier: MIT
"""Movies loaded into the library's slots, and their frames."""

from __future__ import annotations

import builtins
import ctypes
import enum
import os
import tempfile
import warnings
import weakref
from typing import TYPE_CHECKING, Any, Iterator

from ._errors import Error, LibraryWarning
from ._library import Library, MoviePoint, PathLike, load
from ._points import to_points

if TYPE_CHECKING:
    from ._output import PlayStatus

__all__ = ["FrameFormat", "Frame", "Movie", "open", "from_bytes"]

_TRUE_COLOR, _ZPM_SUFFIX_ANY_CASE, _FULL_COUNTS = 1, 2, 8


class FrameFormat(enum.IntEnum):
    """What a frame was read from, as QLN_GetFrameFormat says."""

    ILDA_3D = 0
    ILDA_2D = 1
    ILDA_3D_TRUE_COLOR = 4
    ILDA_2D_TRUE_COLOR = 5
    ILDA_3D_COLOR_TABLE = 0x30
    ILDA_2D_COLOR_TABLE = 0x31
    ZPM = 0x100


class Frame:
    """One frame of a movie, read when the frame is taken from the movie.

    ``points`` holds the points the library serves, in their order: a NumPy
    structured array with the fields x, y, z, blanked, r, g, b, or without
    NumPy a list of Point. A position where the frame has no point (an empty
    ILDA record, which QLN_GetPoint answers with its no-point record) is left
    out, so ``len(points)`` may be less than ``positions``, the positions the
    frame counts. ``dimensions`` is 2 or 3, ``format`` what the frame was
    read from, and ``name`` the frame's name for frame 0 and None for the
    others, which the library does not name.
    """

    def __init__(self, movie: Movie, index: int) -> None:
        library, slot = movie._library, movie._checked_slot()
        self.index = index
        self.positions: int = library.GetPointsOfFrame(slot, index)
        if self.positions < 0:
            # The movie was closed on another thread since the index was checked.
            raise Error(f"frame {index} of {movie.name!r} cannot be read")
        self.dimensions: int = library.GetNumOfDimensions(slot, index)
        self.format = FrameFormat(library.GetFrameFormat(slot, index))
        # The library names frame 0 only.
        self.name: str | None = _text(library.GetFrameName(slot)) if index == 0 else None
        self.points: Any = to_points(_records(library, slot, index, self.positions))

    def __repr__(self) -> str:
        return f"<quillon.Frame {self.index}: {len(self.points)} points, {self.dimensions}D, {self.format.name}>"


def _records(library: Library, slot: int, frame: int, count: int) -> ctypes.Array[MoviePoint]:
    records = (MoviePoint * count)()
    if library.GetFramePoints is None:
        for index in range(count):
            records[index] = library.GetPoint(slot, frame, index)
        return records
    done = 0
    while done < count:
        rest = (MoviePoint * (count - done)).from_buffer(records, done * ctypes.sizeof(MoviePoint))
        written = library.GetFramePoints(slot, frame, done, rest, count - done)
        if written <= 0:
            raise Error(f"the points of frame {frame} from {done} on cannot be read", written)
        done += written
    return records


class Movie:
    """A movie in one of the library's five slots.

    A context manager: leaving the ``with`` block, close(), or the movie
    being collected empties the slot. ``len(movie)`` counts the frames;
    ``movie[i]`` reads frame i (negative indices count from the end), and
    iterating reads them in turn.
    """

    def __init__(self, library: Library, slot: int, name: str) -> None:
        self._library = library
        self._slot: int | None = slot
        self.name = name
        self._release = weakref.finalize(self, library.DeleteMovie, slot)

    @property
    def slot(self) -> int:
        """The library's slot the movie is in."""
        return self._checked_slot()

    @property
    def closed(self) -> bool:
        return self._slot is None

    def close(self) -> None:
        """Empties the movie's slot; closing again does nothing."""
        self._slot = None
        self._release()

    def __enter__(self) -> Movie:
        return self

    def __exit__(self, *exception: object) -> None:
        self.close()

    def __len__(self) -> int:
        return max(self._library.GetNumOfMovieFrames(self._checked_slot()), 0)

    def __getitem__(self, index: int) -> Frame:
        count = len(self)
        if not -count <= index < count:
            raise IndexError(f"frame {index} of a movie of {count} frames")
        return Frame(self, index % count)

    def __iter__(self) -> Iterator[Frame]:
        for index in range(len(self)):
            yield self[index]

    def __repr__(self) -> str:
        if self.closed:
            return f"<quillon.Movie {self.name!r}, closed>"
        return f"<quillon.Movie {self.name!r} in slot {self._slot}: {len(self)} frames>"

    def save(self, path: PathLike, format: int | None = None) -> None:
        """Writes the movie to ``path``: as ZPM when its name ends in ``.zpm`` in any case, else as ILDA.

        An ILDA file is written in ILDA ``format`` (0, 1, 4 or 5) for every
        frame, or, when None, each frame in the format that keeps it whole.
        A format for a ZPM path raises ValueError. The file is replaced only
        once it is written whole.
        """
        slot, target = self._checked_slot(), os.fspath(path)
        if target.lower().endswith(".zpm"):
            if format is not None:
                raise ValueError("a ZPM file has no ILDA format")
            result = self._library.SaveAsZPM(slot, os.fsencode(target))
        else:
            result = self._library.SaveAsIlda(slot, os.fsencode(target), -1 if format is None else format)
        if result < 0:
            raise self._library.fail(f"cannot write {target}", result)

    def play(self, url: str, **options: Any) -> PlayStatus:
        """Plays the movie on the DAC at ``url``, blocking until it is played; see Dac.play for the options."""
        from ._output import Dac

        with Dac(url, library=self._library) as dac:
            return dac.play(self, **options)

    def _checked_slot(self) -> int:
        if self._slot is None:
            raise Error(f"the movie {self.name!r} is closed")
        return self._slot


def open(path: PathLike, *, true_color: bool = True, zpm_suffix_any_case: bool = True, full_counts: bool = True,
         library: PathLike | None = None) -> Movie:
    """Loads the movie file at ``path`` (ILDA, or ZPM by its suffix) into a free slot.

    The options are the library's reading options (QLN_SetReadOptions):
    ILDA true-colour formats 4, 5 and 3, ``.ZPM`` in any case, and ILDA
    counts read unsigned. They are library-wide, so each load sets them
    under a lock of the package and restores them once the load is over:
    the package's loads run one at a time. Questions the library asks about
    a damaged file are answered Yes and issued as LibraryWarning.
    ``library`` names the Quillon library file; None takes the one
    QUILLON_LIBRARY names, else the installed one.
    """
    loaded = load(library)
    target = os.fspath(path)
    return _load(loaded, target, _options(true_color, zpm_suffix_any_case, full_counts),
                 lambda: loaded.Readmovie(os.fsencode(target)))


def from_bytes(data: bytes | bytearray | memoryview, name: str = "memory", *, true_color: bool = True,
               zpm_suffix_any_case: bool = True, full_counts: bool = True, library: PathLike | None = None) -> Movie:
    """Loads a movie from its file's bytes, as open() loads the file; ``name`` stands for its path.

    A name ending in ``zpm`` makes it a ZPM movie. A library without
    QLN_ReadmovieFromMemory is given the bytes in a temporary file named as
    ``name`` ends, and the movie still answers ``name`` as its name.
    """
    loaded = load(library)
    options = _options(true_color, zpm_suffix_any_case, full_counts)
    view = memoryview(data).cast("B")
    if loaded.ReadmovieFromMemory is not None:
        buffer = (ctypes.c_char * len(view)).from_buffer_copy(view)
        return _load(loaded, name, options, lambda: loaded.ReadmovieFromMemory(buffer, len(view), name.encode()))
    with tempfile.TemporaryDirectory(prefix="quillon-") as folder:
        path = os.path.join(folder, os.path.basename(name) or "memory")
        with builtins.open(path, "wb") as file:
            file.write(view)
        movie = _load(loaded, name, options, lambda: loaded.Readmovie(os.fsencode(path)))
    if movie.name == path:
        movie.name = name
    return movie


def _options(true_color: bool, zpm_suffix_any_case: bool, full_counts: bool) -> int:
    return (_TRUE_COLOR * true_color) | (_ZPM_SUFFIX_ANY_CASE * zpm_suffix_any_case) | (_FULL_COUNTS * full_counts)


def _load(library: Library, name: str, options: int, read: Any) -> Movie:
    with library.messages.collect() as questions, library.read_lock:
        before = library.SetReadOptions(options)
        try:
            slot = read()
            failure = library.fail(f"cannot load {name}", slot) if slot < 0 else None
        finally:
            library.SetReadOptions(before)
    if failure is not None:
        _issue(questions)
        raise failure
    movie = Movie(library, slot, _text(library.GetMovieName(slot)) or name)
    try:
        _issue(questions)
    except BaseException:
        movie.close()
        raise
    return movie


def _issue(questions: list[LibraryWarning]) -> None:
    # Three frames up: _load, open() or from_bytes(), and their caller.
    for question in questions:
        warnings.warn(question, stacklevel=4)


def _text(text: bytes | None) -> str:
    return os.fsdecode(text) if text else ""

