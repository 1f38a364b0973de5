# SPDX-License-Identifier: MIT
"""The package's types as mypy (Debian's python3-mypy) sees them: precise enough to catch a caller's slip."""

from __future__ import annotations

import os
import pathlib
import re
import subprocess
import sys

import pytest

PACKAGE = pathlib.Path(__file__).resolve().parents[1]

# A caller's lines, each with the mistake mypy must name in it, or None for a line it must let through.
CALLER = [
    ("movie.play('etherdream://127.0.0.1', pps=30000, frames=range(0, 4))", None),
    ("movie.play('etherdream://127.0.0.1', pps='fast')", "arg-type"),
    ("movie.play('etherdream://127.0.0.1', 30000)", "misc"),
    ("movie.play('etherdream://127.0.0.1', speed=30000)", "call-arg"),
    ("frames: list[quillon.Frame] = movie[1:3]", None),
    ("frame: quillon.Frame = movie[-1]", None),
    ("name: str = movie[0].format.name", "union-attr"),
    ("positions: int = movie[0].positions", None),
    ("points: quillon.Points = movie.points()", None),
    ("starts: quillon.FrameStarts = movie.frame_starts", None),
    ("wrong: str = movie[0].points", "assignment"),
    ("damage: str = movie.damage", "assignment"),
    ("version: str = quillon.__version__ + str(quillon.library_version())", None),
    ("quillon.open(3)", "arg-type"),
]


def mypy(*arguments: str | pathlib.Path, cwd: pathlib.Path) -> str:
    pytest.importorskip("mypy", reason="mypy is not installed (Debian: python3-mypy)")
    return subprocess.run([sys.executable, "-m", "mypy", "--no-error-summary", *arguments], cwd=cwd,
                          env=dict(os.environ, MYPYPATH=str(PACKAGE)), capture_output=True, text=True,
                          timeout=300).stdout


def test_the_package_passes_mypys_strict_checks(tmp_path: pathlib.Path) -> None:
    assert mypy("--cache-dir", tmp_path / "cache", cwd=PACKAGE) == ""


def test_a_callers_mistakes_are_caught_and_its_right_lines_let_through(tmp_path: pathlib.Path) -> None:
    caller = tmp_path / "caller.py"
    heading = ["import quillon", "", "with quillon.open('show.ild') as movie:"]
    caller.write_text("\n".join(heading + [f"    {line}" for line, _ in CALLER]) + "\n")
    said = mypy("--strict", "--cache-dir", tmp_path / "cache", caller, cwd=tmp_path)
    found: dict[int, set[str]] = {}
    for number, code in re.findall(r"caller\.py:(\d+): error: .*\[([\w-]+)\]$", said, re.MULTILINE):
        found.setdefault(int(number) - len(heading) - 1, set()).add(code)
    assert {CALLER[index][0]: codes for index, codes in found.items()} == {
        line: {code} for line, code in CALLER if code}, said


def test_a_movies_play_takes_the_dacs_options_with_their_defaults() -> None:
    import inspect

    import quillon

    def options(function) -> list[inspect.Parameter]:
        return [parameter for parameter in inspect.signature(function).parameters.values()
                if parameter.kind is inspect.Parameter.KEYWORD_ONLY]

    assert options(quillon.Movie.play) == options(quillon.Dac.play) != []
