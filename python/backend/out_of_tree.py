# SPDX-License-Identifier: MIT
"""setuptools' build, run on a copy of the package's folder so that no build leaves anything in the checkout.

setuptools writes its build/ and quillon.egg-info folders where it runs
and has no setting that sends both elsewhere; pip builds a local folder
where it lies. Each hook here copies the sources into a temporary folder,
runs there, and hands back what it made. An editable install is the
exception: it must run in the sources it points at.
"""

from __future__ import annotations

import contextlib
import os
import pathlib
import shutil
import tempfile
from typing import Any, Callable, Iterator

from setuptools import build_meta

_LEFT_BEHIND = shutil.ignore_patterns("build", "*.egg-info", "__pycache__", ".pytest_cache", ".mypy_cache", "tests")


@contextlib.contextmanager
def _in_a_copy() -> Iterator[None]:
    source = pathlib.Path.cwd()
    with tempfile.TemporaryDirectory(prefix="quillon-build-") as folder:
        copy = pathlib.Path(folder) / source.name
        shutil.copytree(source, copy, ignore=_LEFT_BEHIND)
        os.chdir(copy)
        try:
            yield
        finally:
            os.chdir(source)


def _run(hook: Callable[..., Any], *arguments: Any) -> Any:
    # pip gives folders that may be relative to the sources.
    absolute = [os.path.abspath(argument) if isinstance(argument, str) else argument for argument in arguments]
    with _in_a_copy():
        return hook(*absolute)


def get_requires_for_build_wheel(config_settings: dict[str, Any] | None = None) -> list[str]:
    return _run(build_meta.get_requires_for_build_wheel, config_settings)


def get_requires_for_build_sdist(config_settings: dict[str, Any] | None = None) -> list[str]:
    return _run(build_meta.get_requires_for_build_sdist, config_settings)


def prepare_metadata_for_build_wheel(metadata_directory: str, config_settings: dict[str, Any] | None = None) -> str:
    return _run(build_meta.prepare_metadata_for_build_wheel, metadata_directory,
                config_settings)


def build_wheel(wheel_directory: str, config_settings: dict[str, Any] | None = None,
                metadata_directory: str | None = None) -> str:
    return _run(build_meta.build_wheel, wheel_directory, config_settings,
                metadata_directory)


def build_sdist(sdist_directory: str, config_settings: dict[str, Any] | None = None) -> str:
    return _run(build_meta.build_sdist, sdist_directory, config_settings)


get_requires_for_build_editable = build_meta.get_requires_for_build_editable
prepare_metadata_for_build_editable = build_meta.prepare_metadata_for_build_editable
build_editable = build_meta.build_editable
