# SPDX-License-Identifier: MIT
"""The package installed as the README says: pip, no build isolation, into a fresh virtual environment."""

from __future__ import annotations

import os
import pathlib
import re
import shutil
import subprocess
import sys

import ilda

PACKAGE = pathlib.Path(__file__).resolve().parents[1]


def test_pip_installs_it_into_a_venv_that_imports_it(tmp_path: pathlib.Path) -> None:
    # pip builds in the tree it is given: a copy keeps the sources clean.
    source = tmp_path / "source"
    shutil.copytree(PACKAGE, source, ignore=shutil.ignore_patterns("tests", "__pycache__", "build", "*.egg-info"))
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", venv], check=True)
    python = venv / ("Scripts" if os.name == "nt" else "bin") / "python"
    environment = {name: value for name, value in os.environ.items() if name != "PYTHONPATH"}
    environment.update(PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
    subprocess.run([python, "-m", "pip", "install", "-q", "--no-build-isolation", source], check=True,
                   env=environment, cwd=tmp_path)

    movie = ilda_movie(tmp_path)
    answer = subprocess.run(
        [python, "-c", "import importlib.metadata, pathlib, sys, quillon\n"
                       "with quillon.open(sys.argv[1]) as movie:\n"
                       "    print(quillon.__file__, len(movie), importlib.metadata.version('quillon'),\n"
                       "          (pathlib.Path(quillon.__file__).parent / 'py.typed').is_file())", movie],
        check=True, env=environment, cwd=tmp_path, capture_output=True, text=True).stdout.split()
    location, frames, version, typed = answer
    assert pathlib.Path(location).is_relative_to(venv)
    assert (frames, typed) == ("1", "True")
    assert version == project_version()


def project_version() -> str:
    """The version the top-level CMake project gives the library, which the package shares."""
    text = (PACKAGE.parent / "CMakeLists.txt").read_text()
    return re.search(r"project\(Quillon VERSION (\S+)", text).group(1)


def ilda_movie(folder: pathlib.Path) -> pathlib.Path:
    path = folder / "one.ild"
    path.write_bytes(ilda.frame_3d([(1, 2, 3, 0, 1)]) + ilda.end())
    return path
