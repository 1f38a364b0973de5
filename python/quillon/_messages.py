# SPDX-License-Identifier: MIT
"""The library's messages, answered by the package and kept as findings."""

from __future__ import annotations

import contextlib
import threading
import warnings
from typing import Iterator

from ._errors import LibraryWarning

__all__ = ["MessageRoute"]

_ASKS_AGAIN = "\nDo you want error messages"
_PREFIX = "Error:"


def _finding(text: str) -> str:
    """What a message of the library found, in one line.

    The library's messages are questions written for a message box: they
    end by asking whether to go on showing them, which the package answers
    itself, so only what was found is kept.
    """
    found = text.split(_ASKS_AGAIN, 1)[0]
    found = found[len(_PREFIX):] if found.startswith(_PREFIX) else found
    return found.replace("\n", " ")


class MessageRoute:
    """Answers every message of the library Yes, without waiting for anyone.

    A message comes on the thread whose call raised it, inside that call.
    Those raised within collect() (the package's loads) are kept as
    findings, "caption: what it found", in its list, for the load to weigh
    against the library's words once the call has returned. Any other
    message (of a call made on the library directly) is warned at once as a
    LibraryWarning; should a filter make that warning an error, Python
    reports it as an exception it could not raise, since it cannot leave
    the library's call.
    """

    def __init__(self) -> None:
        self._local = threading.local()

    def answer(self, caption: bytes | None, text: bytes | None, kind: int, context: object) -> int:
        message = LibraryWarning(_decode(caption), _finding(_decode(text)))
        pending = getattr(self._local, "pending", None)
        if pending is None:
            warnings.warn(message, stacklevel=2)
        else:
            pending.append(str(message))
        return 1

    @contextlib.contextmanager
    def collect(self) -> Iterator[list[str]]:
        """Keeps the findings of the calling thread's calls within it, in order, in the list it gives."""
        outer = getattr(self._local, "pending", None)
        self._local.pending = []
        try:
            yield self._local.pending
        finally:
            self._local.pending = outer


def _decode(text: bytes | None) -> str:
    return text.decode("utf-8", "replace") if text else ""
