# SPDX-License-Identifier: MIT
"""The package installed as the README says: by pip into a fresh virtual environment, and by the build's install."""

from __future__ import annotations

import os
import pathlib
import re
import subprocess
import sys
import sysconfig

import pytest

import ilda
import quillon

PACKAGE = pathlib.Path(__file__).resolve().parents[1]

# Opens a movie with the package as installed, and says where the package and the library it took are.
SHOW = ("import importlib.metadata, pathlib, sys, quillon, quillon._library\n"
        "with quillon.open(sys.argv[1]) as movie:\n"
        "    print(quillon.__file__, quillon._library.load().path, len(movie),\n"
        "          (pathlib.Path(quillon.__file__).parent / 'py.typed').is_file())\n")


def files_below(folder: pathlib.Path) -> set[str]:
    return {str(path.relative_to(folder)) for path in folder.rglob("*") if "__pycache__" not in path.parts}


def test_pip_installs_it_into_a_venv_and_leaves_the_sources_as_they_were(tmp_path: pathlib.Path) -> None:
    before = files_below(PACKAGE)
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", venv], check=True)
    python = venv / ("Scripts" if os.name == "nt" else "bin") / "python"
    environment = {name: value for name, value in os.environ.items() if name != "PYTHONPATH"}
    environment.update(PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
    subprocess.run([python, "-m", "pip", "install", "-q", "--no-build-isolation", PACKAGE], check=True,
                   env=environment, cwd=tmp_path)
    assert files_below(PACKAGE) == before, "the build left files in the sources"

    location, _, frames, typed = subprocess.run(
        [python, "-c", SHOW, ilda_movie(tmp_path)], check=True, env=environment, cwd=tmp_path, capture_output=True,
        text=True).stdout.split()
    assert pathlib.Path(location).is_relative_to(venv)
    assert (frames, typed) == ("1", "True")
    version = subprocess.run([python, "-c", "import importlib.metadata; print(importlib.metadata.version('quillon'))"],
                             check=True, env=environment, capture_output=True, text=True).stdout.strip()
    assert version == quillon.__version__ == project_version()


def built() -> pathlib.Path:
    if not os.environ.get("QUILLON_BUILD") or not os.environ.get("QUILLON_CMAKE"):
        pytest.skip("QUILLON_BUILD and QUILLON_CMAKE are not set")
    build = pathlib.Path(os.environ["QUILLON_BUILD"])
    cache = (build / "CMakeCache.txt").read_text()
    folder = re.search(r"^QLN_PYTHON_INSTALL_DIR:\w+=(.*)$", cache, re.MULTILINE)
    if folder and folder.group(1):
        pytest.skip(f"this build installs the package into {folder.group(1)}, as QLN_PYTHON_INSTALL_DIR says")
    return build


def install(build: pathlib.Path, prefix: pathlib.Path, home: pathlib.Path) -> None:
    for component in ("runtime", "python"):
        subprocess.run([os.environ["QUILLON_CMAKE"], "--install", build, "--prefix", prefix, "--component", component],
                       check=True, capture_output=True, env=dict(os.environ, HOME=str(home)))


@pytest.mark.parametrize("where", ["the user's ~/.local", "a prefix of its own"])
def test_an_install_puts_the_package_where_python_looks_and_it_finds_the_library_beside_it(
        tmp_path: pathlib.Path, where: str) -> None:
    build, home = built(), tmp_path / "home"
    home.mkdir()
    if where == "the user's ~/.local":
        prefix = home / ".local"
        environment = {"HOME": str(home)}
    else:
        prefix = tmp_path / "prefix"
        site = sysconfig.get_path("purelib", "posix_prefix", vars={"base": str(prefix), "platbase": str(prefix)})
        environment = {"HOME": str(home), "PYTHONPATH": site}
    install(build, prefix, home)
    # Nothing of the sources' or the build's: the installed package alone, in a clean environment.
    location, library, frames, typed = subprocess.run(
        [sys.executable, "-c", SHOW, ilda_movie(tmp_path)], check=True, env=environment, cwd=tmp_path,
        capture_output=True, text=True).stdout.split()
    assert pathlib.Path(location).is_relative_to(prefix / "lib")
    assert pathlib.Path(library).is_relative_to(prefix) and pathlib.Path(library).is_file()
    assert (frames, typed) == ("1", "True")


def project_version() -> str:
    """The version the top-level CMake project gives the library, which the package shares."""
    text = (PACKAGE.parent / "CMakeLists.txt").read_text()
    return re.search(r"project\(Quillon VERSION (\S+)", text).group(1)


def ilda_movie(folder: pathlib.Path) -> pathlib.Path:
    path = folder / "one.ild"
    path.write_bytes(ilda.frame_3d([(1, 2, 3, 0, 1)]) + ilda.end())
    return path
