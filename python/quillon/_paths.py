# SPDX-License-Identifier: MIT
"""Paths as the library takes and gives them: the file system's bytes, and UTF-8 on Windows."""

from __future__ import annotations

import os
import sys

from ._errors import Error

__all__ = ["PathLike", "WINDOWS", "encode", "decode"]

WINDOWS = sys.platform == "win32"

PathLike = str | os.PathLike[str]


def encode(path: str) -> bytes:
    """``path`` as the library opens it.

    Elsewhere the bytes are the file system's own, as os.fsencode gives them
    (a name that is not UTF-8 comes back as it was). On Windows the library
    opens a path that is valid UTF-8 as UTF-8, whatever the ANSI code page:
    so UTF-8 it is, and never the code page that Python's legacy file
    system mode (PYTHONLEGACYWINDOWSFSENCODING) would have os.fsencode use.
    """
    if not WINDOWS:
        return os.fsencode(path)
    try:
        return path.encode("utf-8")
    except UnicodeEncodeError:
        raise Error(f"the path {path!r} cannot be given to the library: it is not valid Unicode") from None


def decode(text: bytes | None) -> str:
    """A name the library gives back (a movie's path or its own name): "" for none."""
    if not text:
        return ""
    return text.decode("utf-8", "replace") if WINDOWS else os.fsdecode(text)
