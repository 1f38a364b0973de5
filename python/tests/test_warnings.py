# SPDX-License-Identifier: MIT
"""The library's questions about damaged files, answered Yes and passed on as warnings."""

from __future__ import annotations

import pathlib
import threading
import warnings

import pytest

import ilda
import quillon


def cut_short() -> bytes:
    """Two frames of four points, the file ending in the second frame's third point."""
    whole = ilda.frame_3d([(i, i, i, 0, 1) for i in range(4)], 0, 2) + ilda.frame_3d(
        [(i, i, i, 0, 1) for i in range(4)], 1, 2) + ilda.end()
    return whole[:32 + 4 * 8 + 32 + 2 * 8 + 3]


@pytest.fixture(params=["open", "from_bytes"])
def load(request: pytest.FixtureRequest, tmp_path: pathlib.Path):
    def from_file(data: bytes) -> quillon.Movie:
        path = tmp_path / "cut.ild"
        path.write_bytes(data)
        return quillon.open(path)
    return from_file if request.param == "open" else quillon.from_bytes


def test_a_file_cut_short_loads_what_is_whole_and_warns_where_it_ends(load) -> None:
    with pytest.warns(quillon.LibraryWarning) as caught:
        movie = load(cut_short())
    with movie:
        assert [frame.positions for frame in movie] == [4, 2]
    assert len(caught) == 1
    question = caught[0].message
    assert "The file ends inside frame 1 (of 2 frames)" in question.text and question.caption
    assert caught[0].filename == __file__, "the warning points at the caller's line"


def test_a_warning_made_an_error_leaves_no_movie_behind(load) -> None:
    # The autouse fixture checks that the slot was emptied.
    with warnings.catch_warnings():
        warnings.simplefilter("error", quillon.LibraryWarning)
        with pytest.raises(quillon.LibraryWarning):
            load(cut_short())


def test_a_clean_file_warns_nothing(load) -> None:
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with load(ilda.frame_3d([(1, 2, 3, 0, 1)]) + ilda.end()) as movie:
            assert len(movie) == 1


def test_each_thread_gets_the_questions_of_its_own_loads(library, tmp_path: pathlib.Path) -> None:
    # warnings.catch_warnings() is process-wide, so the route itself is watched here.
    files = {"cut": tmp_path / "cut.ild", "clean": tmp_path / "clean.ild"}
    files["cut"].write_bytes(cut_short())
    files["clean"].write_bytes(ilda.frame_3d([(1, 2, 3, 0, 1)]) + ilda.end())
    seen: dict[str, int] = {}

    def run(name: str) -> None:
        with library.messages.collect() as questions:
            for _ in range(20):
                slot = library.Readmovie(bytes(files[name]))
                assert slot >= 0
                library.DeleteMovie(slot)
        seen[name] = len(questions)

    threads = [threading.Thread(target=run, args=(name,)) for name in files]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert seen == {"cut": 20, "clean": 0}
