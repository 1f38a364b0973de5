# SPDX-License-Identifier: MIT
"""What a load that did not go cleanly says: the library's words first, its other findings after them."""

from __future__ import annotations

from typing import Callable, NamedTuple

__all__ = ["Damage", "weigh"]

# The library's messages, by a part of their text, beside its words for
# the same fault, by a part of theirs: a fault the words name already is
# not said twice.
_SAME_FAULTS = [
    ("Reading a unknown Format code", "not an ILDA file"),
    ("Reading a unknown Format code", "no ILDA section at byte"),
    ("Reading a unknown Format code", "a section of format"),
    ("The file ends inside", "the file ends inside"),
    ("Requested frame number is higher", "frame numbers beyond"),
    ("Requested frame number is higher", "frame numbers below"),
    ("Color table is full", "colour tables already"),
    ("Memory failure", "out of memory"),
]


class Damage(NamedTuple):
    """What is wrong with a movie that loaded.

    ``words`` is the library's own line (QLN_GetLastError after the load)
    with the frames left empty counted, as ``quillon info`` writes it, or
    empty when the library said nothing; ``findings`` are its messages
    about other faults, each once, with how often it came when more than
    once.
    """

    words: str
    findings: tuple[str, ...]

    def __str__(self) -> str:
        return "; ".join(([self.words] if self.words else []) + list(self.findings))


def weigh(words: str, findings: list[str], empty_frames: Callable[[], tuple[int, int]]) -> Damage | None:
    """The damage of a movie that loaded with ``words`` and ``findings``; None when the load went cleanly.

    ``empty_frames`` counts the movie's frames without points and all its
    frames, asked only when the words are there to take the count.
    """
    counted: dict[str, int] = {}
    for found in findings:
        if not _says_the_same(found, words):
            counted[found] = counted.get(found, 0) + 1
    if not words and not counted:
        return None
    said = "{}; {} of {} frames are empty".format(words, *empty_frames()) if words else ""
    return Damage(said, tuple(found if times == 1 else f"{found} ({times} times)" for found, times in counted.items()))


def _says_the_same(found: str, words: str) -> bool:
    return any(question in found and cause in words for question, cause in _SAME_FAULTS)
