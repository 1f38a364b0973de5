# SPDX-License-Identifier: MIT
"""``python -m quillon info`` against ``quillon info``: the same summary, warnings and failures, byte for byte."""

from __future__ import annotations

import os
import pathlib
import subprocess
import sys

import pytest

import ilda
from conftest import CORPUS_MOVIES, SAMPLE_NAMES, SOURCES

PACKAGE = pathlib.Path(__file__).resolve().parents[1]


def run(command: list, **options) -> subprocess.CompletedProcess:
    environment = dict(os.environ, PYTHONPATH=str(PACKAGE))
    return subprocess.run(command, capture_output=True, env=environment, timeout=120, **options)


def python_info(*arguments, **options) -> subprocess.CompletedProcess:
    return run([sys.executable, "-m", "quillon", "info", *arguments], **options)


def damaged_files(folder: pathlib.Path) -> list[pathlib.Path]:
    cut = ilda.frame_3d([(1, 2, 3, 0, 1)], 0, 2) + ilda.frame_3d([(4, 5, 6, 0, 1), (7, 8, 9, 0, 1)], 1, 2)
    made = {"cut.ild": cut[:-5], "empty-last.ild": ilda.frame_3d([(1, 2, 3, 0, 1)], 0, 2) + ilda.end(),
            "not-a-movie.ild": b"<?xml", "named \xe9.ild".encode("latin-1").decode(errors="surrogateescape"): cut}
    for name, data in made.items():
        (folder / name).write_bytes(data)
    return [folder / name for name in made]


def test_every_movie_is_summarised_as_the_command_does(samples, tool, tmp_path) -> None:
    files = ([samples / name for name in SAMPLE_NAMES] + CORPUS_MOVIES + damaged_files(tmp_path) +
             [tmp_path / "missing.ild", SOURCES / "fuzz/corpus/palette/three-colours.txt"])
    # Named from the sources' folder, so that the names the summaries show are short and alike.
    names = [os.path.relpath(path, SOURCES) for path in files]
    command, ours = run([tool, "info", *names], cwd=SOURCES), python_info(*names, cwd=SOURCES)
    assert ours.stdout.decode(errors="surrogateescape") == command.stdout.decode(errors="surrogateescape")
    assert ours.stderr.decode(errors="surrogateescape") == command.stderr.decode(errors="surrogateescape")
    assert (ours.returncode, command.returncode) == (1, 1)


@pytest.mark.parametrize("name", ["star.zpm", "star-true-colour.ild"])
def test_a_movie_from_standard_input(samples, tool, name: str) -> None:
    data = (samples / name).read_bytes()
    command, ours = run([tool, "info", "-"], input=data), python_info("-", input=data)
    assert (ours.returncode, ours.stdout, ours.stderr) == (0, command.stdout, command.stderr)
    assert ours.stdout.startswith(b"File        : standard input\n")


@pytest.mark.parametrize("arguments, words", [
    ([], "the following arguments are required: FILE"),
    (["-", "-"], "standard input (-) can be read once only"),
    (["--jsn", "x.ild"], "unrecognized arguments: --jsn"),
])
def test_a_mistake_is_a_usage_error(arguments: list[str], words: str) -> None:
    answer = python_info(*arguments)
    assert answer.returncode == 2 and words in answer.stderr.decode() and answer.stdout == b""


def test_the_version_names_the_package_and_the_librarys_interface(tool) -> None:
    import quillon

    ours = run([sys.executable, "-m", "quillon", "--version"]).stdout.decode().splitlines()
    theirs = run([tool, "--version"]).stdout.decode().splitlines()
    assert ours == [f"quillon (Python) {quillon.__version__}", theirs[1]]
    assert theirs[0] == f"quillon {quillon.__version__}"
