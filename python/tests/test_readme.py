# SPDX-License-Identifier: MIT
"""The README's notebook example, run as it stands on the build's sample movies."""

from __future__ import annotations

import os
import pathlib
import re

import pytest

import quillon

README = pathlib.Path(__file__).resolve().parents[2] / "README.md"
SAMPLES_IN_README = "build/release/sample-movies/"


def notebook_example() -> str:
    blocks = re.findall(r"```python\n(.*?)```", README.read_text(encoding="utf-8"), re.DOTALL)
    return next(block for block in blocks if "matplotlib" in block)


def test_the_notebook_example_runs_and_writes_what_it_says(
    samples: pathlib.Path, tmp_path: pathlib.Path, monkeypatch: pytest.MonkeyPatch
) -> None:
    # Drawn off screen where matplotlib is installed; the example skips it where it is not.
    monkeypatch.setenv("MPLBACKEND", "Agg")
    monkeypatch.chdir(tmp_path)
    code = notebook_example().replace(SAMPLES_IN_README, f"{samples}{os.sep}")
    exec(compile(code, "README.md", "exec"), {})
    with quillon.open(tmp_path / "star.zpm") as written, quillon.open(samples / "star-true-colour.ild") as source:
        assert len(written) == len(source)
        assert [tuple(p) for p in written[0].points] == [tuple(p) for p in source[0].points]
    with quillon.open(tmp_path / "star-2d.ild") as flat:
        assert flat[0].format == quillon.FrameFormat.ILDA_2D
