# SPDX-License-Identifier: MIT
"""Movies loaded into the library's slots, and their frames."""

from __future__ import annotations

import builtins
import collections.abc
import ctypes
import enum
import functools
import operator
import os
import tempfile
import warnings
import weakref
from typing import TYPE_CHECKING, Callable, Iterator, overload

from . import _paths
from ._damage import Damage, weigh
from ._errors import DamagedMovieWarning, Error
from ._library import Library, load
from ._paths import PathLike
from ._points import FrameStarts, Points, frame_points, read_points

if TYPE_CHECKING:
    from ._output import PlayStatus

__all__ = ["FrameFormat", "Frame", "Movie", "open", "from_bytes", "frame_facts"]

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
    structured array of POINT_DTYPE (fields x, y, z, blanked, r, g, b), or
    without NumPy a list of Point. A position where the frame has no point
    (an empty ILDA record, which the library serves as its no-point record)
    is left out, so ``len(points)`` may be less than ``positions``, the
    positions the frame counts. ``dimensions`` is 2 or 3 and ``format`` what
    the frame was read from; both are None for a frame the library serves
    no point of (an ILDA frame without points, or one the file never
    reached), whose points are empty. ``name`` is the frame's name for
    frame 0 and None for the others, which the library does not name.
    """

    def __init__(self, movie: Movie, index: int) -> None:
        library, slot = movie._library, movie._checked_slot()
        self.index = index
        self.positions, self.dimensions, self.format = frame_facts(movie, index)
        # The library names frame 0 only.
        self.name: str | None = _paths.decode(library.GetFrameName(slot)) if index == 0 else None
        self.points: Points = frame_points(library, slot, index)

    def __repr__(self) -> str:
        what = f"{self.dimensions}D, {self.format.name}" if self.format is not None else "no points served"
        return f"<quillon.Frame {self.index}: {len(self.points)} points, {what}>"


def frame_facts(movie: Movie, index: int) -> tuple[int, int | None, FrameFormat | None]:
    """The positions, dimensions and format of frame ``index``, as Frame holds them."""
    library, slot = movie._library, movie._checked_slot()
    positions = library.GetPointsOfFrame(slot, index)
    if positions < 0:
        # The movie was closed on another thread since the index was checked.
        raise Error(f"frame {index} of {movie.name!r} cannot be read")
    dimensions = library.GetNumOfDimensions(slot, index)
    # -1 for a frame the library serves no point of; a format of a newer
    # library than this package knows is no reason to refuse the frame.
    format = library.GetFrameFormat(slot, index)
    known = format in FrameFormat.__members__.values()
    return positions, dimensions if dimensions > 0 else None, FrameFormat(format) if known else None


class Movie(collections.abc.Sequence[Frame]):
    """A movie in one of the library's five slots: a sequence of its frames.

    A context manager: leaving the ``with`` block, close(), or the movie
    being collected empties the slot. ``len(movie)`` counts the frames;
    ``movie[i]`` reads frame i (negative indices count from the end),
    ``movie[i:j]`` a list of frames, and iterating reads them in turn.
    ``bool(movie)`` is False for a movie without frames and for a closed one.
    ``points()`` reads the whole movie at once.

    ``damage`` says what the library found wrong with the file when the
    load did not go cleanly (the same words as the DamagedMovieWarning it
    gave), and is None for a whole file.
    """

    def __init__(self, library: Library, slot: int, name: str, damage: Damage | None = None) -> None:
        self._library = library
        self._slot: int | None = slot
        self.name = name
        self.damage: str | None = str(damage) if damage is not None else None
        self._damage = damage
        self._frame_starts: FrameStarts | None = None
        self._release = weakref.finalize(self, library.DeleteMovie, slot)

    @property
    def slot(self) -> int:
        """The library's slot the movie is in."""
        return self._checked_slot()

    @property
    def closed(self) -> bool:
        return self._slot is None

    @property
    def color_tables(self) -> int:
        """The colour tables of an ILDA movie, the default palette included; 0 for ZPM."""
        return max(self._library.GetNumOfColorTables(self._checked_slot()), 0)

    @property
    def scanner_heads(self) -> int:
        """The scanner heads an ILDA movie names; 1 for ZPM."""
        return max(self._library.GetMovieNumOfScannerHeads(self._checked_slot()), 0)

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

    def __bool__(self) -> bool:
        return not self.closed and len(self) > 0

    @overload
    def __getitem__(self, index: int) -> Frame:
        ...

    @overload
    def __getitem__(self, index: slice) -> list[Frame]:
        ...

    def __getitem__(self, index: int | slice) -> Frame | list[Frame]:
        count = len(self)
        if isinstance(index, slice):
            return [Frame(self, at) for at in range(count)[index]]
        # NumPy's integers too, whose values ctypes takes only as Python's.
        index = operator.index(index)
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

    def points(self) -> Points:
        """Every point the library serves of the movie, frame after frame, as one array.

        A NumPy structured array of MOVIE_POINT_DTYPE: the fields of a
        frame's points (x, y, z, blanked, r, g, b) and ``frame``, the number
        of the frame each point belongs to. It is read in one pass, one
        QLN_GetFramePoints a frame into one buffer that the array views, and
        is the caller's own: each call reads it anew. Frame i's points are
        ``points[frame_starts[i]:frame_starts[i + 1]]``, the same as
        ``movie[i].points``. Without NumPy it is a list of Point.
        """
        points, starts = read_points(self._library, self._checked_slot(), range(len(self)))
        self._frame_starts = _read_only(starts)
        return points

    @property
    def frame_starts(self) -> FrameStarts:
        """Where each frame's points begin in ``points()``, and where the last one's end: frames + 1 offsets.

        The counts of points of the frames summed up, after a 0, as
        ``numpy.concatenate(([0], numpy.cumsum(counts)))`` gives them: an
        int64 NumPy array (read-only), or without NumPy a list.
        """
        self._checked_slot()
        if self._frame_starts is None:
            self.points()
        assert self._frame_starts is not None
        return self._frame_starts if not isinstance(self._frame_starts, list) else list(self._frame_starts)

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
            result = self._library.SaveAsZPM(slot, _paths.encode(target))
        else:
            result = self._library.SaveAsIlda(slot, _paths.encode(target), -1 if format is None else format)
        if result < 0:
            raise self._library.fail(f"cannot write {target}", result)

    def play(self, url: str, *, pps: int = 30000, fps: int = 0, frames: range | None = None, loops: int = 1,
             power: int = 100, dwell_start_us: int = 400, dwell_end_us: int = 100, colour_delay_us: int = 0,
             max_step: int = 2048) -> PlayStatus:
        """Plays the movie on the DAC at ``url``, blocking until it is played; the options are Dac.play's."""
        from ._output import Dac

        with Dac(url, library=self._library) as dac:
            return dac.play(self, pps=pps, fps=fps, frames=frames, loops=loops, power=power,
                            dwell_start_us=dwell_start_us, dwell_end_us=dwell_end_us,
                            colour_delay_us=colour_delay_us, max_step=max_step)

    def _checked_slot(self) -> int:
        if self._slot is None:
            raise Error(f"the movie {self.name!r} is closed")
        return self._slot


def _read_only(starts: FrameStarts) -> FrameStarts:
    if not isinstance(starts, list):
        starts.flags.writeable = False
    return starts


def open(path: PathLike, *, true_color: bool = True, zpm_suffix_any_case: bool = True, full_counts: bool = True,
         library: PathLike | None = None) -> Movie:
    """Loads the movie file at ``path`` (ILDA, or ZPM by its suffix) into a free slot.

    The options are the library's reading options (QLN_SetReadOptions):
    ILDA true-colour formats 4, 5 and 3, ``.ZPM`` in any case, and ILDA
    counts read unsigned. They are library-wide, so each load sets them
    under a lock of the package and restores them once the load is over:
    the package's loads run one at a time. A file that cannot be loaded
    raises Error, with the library's words; a damaged one loads what can be
    read and warns DamagedMovieWarning. ``library`` names the Quillon
    library file; None takes the one QUILLON_LIBRARY names, else the
    installed one.
    """
    loaded = load(library)
    target = os.fspath(path)
    encoded = _paths.encode(target)
    return _load(loaded, target, _options(true_color, zpm_suffix_any_case, full_counts),
                 functools.partial(loaded.Readmovie, encoded))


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
    from_memory = loaded.ReadmovieFromMemory
    if from_memory is not None:
        buffer = (ctypes.c_char * len(view)).from_buffer_copy(view)
        encoded = _paths.encode(name)
        return _load(loaded, name, options, functools.partial(from_memory, buffer, len(view), encoded))
    with tempfile.TemporaryDirectory(prefix="quillon-") as folder:
        path = os.path.join(folder, os.path.basename(name) or "memory")
        with builtins.open(path, "wb") as file:
            file.write(view)
        encoded = _paths.encode(path)
        movie = _load(loaded, name, options, functools.partial(loaded.Readmovie, encoded))
    if movie.name == path:
        movie.name = name
    return movie


def _options(true_color: bool, zpm_suffix_any_case: bool, full_counts: bool) -> int:
    return (_TRUE_COLOR * true_color) | (_ZPM_SUFFIX_ANY_CASE * zpm_suffix_any_case) | (_FULL_COUNTS * full_counts)


def _load(library: Library, name: str, options: int, read: Callable[[], int]) -> Movie:
    # The library's messages during the load are its questions about the
    # file, answered by the package; its words (QLN_GetLastError) say the
    # same or more, so a failure is said by them alone, and a damaged file
    # by them and whatever else the messages found.
    with library.messages.collect() as findings, library.read_lock:
        before = library.SetReadOptions(options)
        try:
            slot = read()
            words = library.last_error()
        finally:
            library.SetReadOptions(before)
    if slot < 0:
        raise Error(f"cannot load {name}: {words}" if words else f"cannot load {name}", slot, words)
    damage = weigh(words, findings, lambda: _empty_frames(library, slot))
    movie = Movie(library, slot, _paths.decode(library.GetMovieName(slot)) or name, damage)
    if movie.damage is not None:
        try:
            # Three frames up: _load, open() or from_bytes(), and their caller.
            warnings.warn(DamagedMovieWarning(name, movie.damage), stacklevel=3)
        except BaseException:
            movie.close()
            raise
    return movie


def _empty_frames(library: Library, slot: int) -> tuple[int, int]:
    frames = max(library.GetNumOfMovieFrames(slot), 0)
    return sum(library.GetPointsOfFrame(slot, frame) == 0 for frame in range(frames)), frames
