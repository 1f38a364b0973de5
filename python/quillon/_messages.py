# SPDX-License-Identifier: MIT
"""The library's messages passed on as Python warnings."""

from __future__ import annotations

import contextlib
import threading
import warnings
from typing import Iterator

from ._errors import LibraryWarning

__all__ = ["MessageRoute"]


class MessageRoute:
    """Answers every message of the library Yes and turns it into a warning.

    A message comes on the thread whose call raised it, inside that call. A
    warning issued there would point into the package, and one turned into
    an exception by a filter could not leave the callback, so messages
    raised within collect() are kept and issued once the call has returned.
    Any other message (of a call made on the library directly) is warned at
    once; should a filter make that warning an error, Python reports it as
    an exception it could not raise.
    """

    def __init__(self) -> None:
        self._local = threading.local()

    def answer(self, caption: bytes | None, text: bytes | None, kind: int, context: object) -> int:
        message = LibraryWarning(_decode(caption), _decode(text))
        pending = getattr(self._local, "pending", None)
        if pending is None:
            warnings.warn(message, stacklevel=2)
        else:
            pending.append(message)
        return 1

    @contextlib.contextmanager
    def collect(self) -> Iterator[list[LibraryWarning]]:
        """Keeps the messages of the calling thread's calls within it in the list it gives."""
        outer = getattr(self._local, "pending", None)
        self._local.pending = []
        try:
            yield self._local.pending
        finally:
            self._local.pending = outer


def _decode(text: bytes | None) -> str:
    return text.decode("utf-8", "replace") if text else ""
