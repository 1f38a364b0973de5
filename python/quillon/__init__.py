# SPDX-License-Identifier: MIT
"""Laser-show movies (ILDA ``.ild``, ZPM ``.zpm``) read, written and played through the Quillon library.

    >>> import quillon
    >>> with quillon.open("show.ild") as movie:
    ...     frame = movie[0]
    ...     frame.points["x"]            # NumPy, when it is installed
    ...     movie.save("show.zpm")

The library is found as QUILLON_LIBRARY names it, else installed
(``libQuillon.so.1``, ``Quillon.dll``); every call takes ``library=`` to
name another. Failures raise Error; the library's questions about damaged
files, answered Yes, come as LibraryWarning.
"""

from ._errors import Error, LibraryWarning
from ._library import MoviePoint
from ._movie import Frame, FrameFormat, Movie, from_bytes, open
from ._output import Dac, PlayStatus, find_dacs
from ._points import POINT_DTYPE, Point

__all__ = ["Error", "LibraryWarning", "MoviePoint", "Frame", "FrameFormat", "Movie", "from_bytes", "open", "Dac",
           "PlayStatus", "find_dacs", "POINT_DTYPE", "Point"]
