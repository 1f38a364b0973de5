# SPDX-License-Identifier: MIT
"""The package's exception and warning."""

from __future__ import annotations

__all__ = ["Error", "LibraryWarning"]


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
    """A message the library showed while reading a damaged file.

    The library asks whether to go on; the package answers Yes, so that no
    load ever waits for a person, and passes the question on as this warning.
    """

    def __init__(self, caption: str, text: str) -> None:
        super().__init__(f"{caption}: {text}" if caption else text)
        self.caption = caption
        self.text = text
