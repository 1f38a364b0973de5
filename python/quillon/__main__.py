# SPDX-License-Identifier: MIT
"""``python -m quillon``: the ``quillon`` command's summaries, from Python.

    python -m quillon info FILE...     each movie's summary, as ``quillon info`` writes it
    python -m quillon --version        the package's version and the library's

FILE ``-`` reads a movie from standard input. A file that does not load is
said on standard error, and the exit status is 1; a damaged one is warned
about there and summarised.
"""

from __future__ import annotations

import argparse
import sys
import warnings
from typing import Sequence

from . import __version__, library_version
from ._errors import DamagedMovieWarning, Error
from ._movie import Movie, from_bytes, open
from ._summary import summary_text

_STANDARD_INPUT = "-"
_STANDARD_INPUT_NAME = "standard input"


def main(arguments: Sequence[str] | None = None) -> int:
    parser = argparse.ArgumentParser(prog="python -m quillon",
                                     description="Laser-show movies summarised through the Quillon library.")
    parser.add_argument("--version", action="store_true",
                        help="the versions of the package and of the library it runs with")
    commands = parser.add_subparsers(dest="command", metavar="COMMAND")
    info = commands.add_parser("info", help="each movie's summary, as `quillon info` writes it",
                               description="Each movie's summary: its file format, name, counts, the box its "
                                           "points fill, and a line for each frame.")
    info.add_argument("files", nargs="+", metavar="FILE", help="a movie file; - reads one from standard input")
    chosen = parser.parse_args(arguments)
    if chosen.version:
        _write(f"quillon (Python) {__version__}\nQuillon library interface {library_version()}\n")
        return 0
    if chosen.command is None:
        parser.error("missing COMMAND")
    if chosen.files.count(_STANDARD_INPUT) > 1:
        info.error("standard input (-) can be read once only")
    return _info(chosen.files)


def _info(files: list[str]) -> int:
    status, shown = 0, False
    for file in files:
        name = _STANDARD_INPUT_NAME if file == _STANDARD_INPUT else file
        try:
            movie = _load(file, name)
        except Error as error:
            _say(f"quillon: {error}")
            status = 1
            continue
        with movie:
            text = summary_text(name, movie)
        _write(("\n" if shown else "") + text)
        shown = True
    return status


def _load(file: str, name: str) -> Movie:
    """The movie, with what the load found said on standard error as the command says it."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DamagedMovieWarning)
        movie = from_bytes(sys.stdin.buffer.read(), name) if file == _STANDARD_INPUT else open(file)
    damage = movie._damage
    if damage is not None:
        for finding in damage.findings:
            _say(f"quillon: warning: {finding}")
        if damage.words:
            _say(f"quillon: warning: {name}: {damage.words}")
    return movie


def _write(text: str) -> None:
    # Names are the file system's bytes, written back as they came.
    sys.stdout.buffer.write(text.encode("utf-8", "surrogateescape"))
    sys.stdout.buffer.flush()


def _say(line: str) -> None:
    sys.stdout.flush()
    sys.stderr.buffer.write((line + "\n").encode("utf-8", "surrogateescape"))
    sys.stderr.buffer.flush()


if __name__ == "__main__":
    try:
        sys.exit(main())
    except BrokenPipeError:
        # The reader went away: nothing more can be said to it.
        sys.exit(1)
