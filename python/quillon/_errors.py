# SPDX-License-Identifier: MIT
"""The package's exception and warnings."""

from __future__ import annotations

__all__ = ["Error", "LibraryWarning", "DamagedMovieWarning"]


class Error(Exception):
    """A failure of the library or of the package.

    ``code`` is the library's result code (one of ``QLN_``'s negative codes),
    or None for a failure the package found itself (the library missing, a
    movie used after close()). ``words`` is the library's own line about the
    cause, as QLN_GetLastError gave it on the failing call's thread; empty
    when it said nothing.
    """

    def __init__(self, message: str, code: int | None = None, words: str = "") -> None:
        super().__init__(message)
        self.code = code
        self.words = words


class LibraryWarning(UserWarning):
    """Something the library reported that is no failure.

    The package answers the library's own messages itself, so that no load
    ever waits for a person. ``caption`` is what the report is about, and
    ``text`` what it says.
    """

    def __init__(self, caption: str, text: str) -> None:
        super().__init__(f"{caption}: {text}" if caption else text)
        self.caption = caption
        self.text = text


class DamagedMovieWarning(LibraryWarning):
    """A movie loaded from a damaged file: what could be read is there, and ``damage`` says what is not.

    ``damage`` is the library's account (QLN_GetLastError after the load,
    as ``quillon info`` shows it: "the file ends inside frame 1 of 2; 0 of 2
    frames are empty"), the same text as the movie's ``damage``; ``name``
    is the path or name the movie was loaded by.
    """

    def __init__(self, name: str, damage: str) -> None:
        super().__init__(name, damage)
        self.name = name
        self.damage = damage
