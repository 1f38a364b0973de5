# SPDX-License-Identifier: MIT
"""Laser-show movies (ILDA ``.ild``, ZPM ``.zpm``) read, written and played through the Quillon library.

    >>> import quillon
    >>> with quillon.open("show.ild") as movie:
    ...     frame = movie[0]
    ...     frame.points["x"]            # NumPy, when it is installed
    ...     everything = movie.points()  # the whole movie as one array
    ...     movie.save("show.zpm")

The library is found as QUILLON_LIBRARY names it, else installed
(beside the package by an install of the project, else ``libQuillon.so.1``
or ``Quillon.dll`` where the system finds it); every call takes
``library=`` to name another. Failures raise Error; a damaged file that
still loads warns DamagedMovieWarning, and the movie's ``damage`` keeps
what it said.

``python -m quillon info FILE...`` summarises movies as ``quillon info`` does.
"""

from __future__ import annotations

from ._errors import DamagedMovieWarning, Error, LibraryWarning
from ._library import MoviePoint, load
from ._movie import Frame, FrameFormat, Movie, from_bytes, open
from ._output import Dac, PlayStatus, find_dacs
from ._paths import PathLike
from ._points import MOVIE_POINT_DTYPE, POINT_DTYPE, FrameStarts, Point, Points

__version__ = "1.0.3"

__all__ = ["__version__", "library_version", "Error", "LibraryWarning", "DamagedMovieWarning", "MoviePoint", "Frame",
           "FrameFormat", "Movie", "from_bytes", "open", "Dac", "PlayStatus", "find_dacs", "POINT_DTYPE",
           "MOVIE_POINT_DTYPE", "Point", "Points", "FrameStarts"]


def library_version(library: PathLike | None = None) -> int:
    """The interface version of the Quillon library (QLN_GetDLLVersion): 103 for this package's library.

    ``library`` names the library file as open() takes it.
    """
    return int(load(library).GetDLLVersion())
