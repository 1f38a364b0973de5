# SPDX-License-Identifier: MIT
"""Damaged files that still load: one DamagedMovieWarning in the library's words, kept as the movie's damage."""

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


def beyond_the_total_then_cut() -> bytes:
    """Frames numbered past the header's total, each asked about, and then a file that ends in a frame header.

    The library's words name the last fault only; its questions name the
    others, which the damage says after the words.
    """
    return (ilda.frame_3d([(1, 1, 1, 0, 1)], 0, 1) + ilda.frame_3d([(2, 2, 2, 0, 1)], 3, 1) +
            ilda.frame_3d([(3, 3, 3, 0, 1)], 4, 1) + ilda.header(0, 1)[:20])


@pytest.fixture(params=["open", "from_bytes"])
def load(request: pytest.FixtureRequest, tmp_path: pathlib.Path):
    def from_file(data: bytes) -> quillon.Movie:
        path = tmp_path / "cut.ild"
        path.write_bytes(data)
        return quillon.open(path)
    return from_file if request.param == "open" else quillon.from_bytes


@pytest.mark.parametrize("data, damage", [
    (cut_short(), "the file ends inside frame 1 of 2; 0 of 2 frames are empty"),
    (ilda.frame_3d([(1, 2, 3, 0, 1)]) + b"ILDA\0\0", "the file ends inside a section start; 0 of 1 frames are empty"),
    (ilda.frame_3d([(1, 2, 3, 0, 1)], 0, 1) + ilda.frame_3d([(4, 5, 6, 0, 1)], 3, 1) + ilda.end(),
     "frame numbers beyond the header's total of 1; 0 of 1 frames are empty"),
    (beyond_the_total_then_cut(), "the file ends inside a frame header; 0 of 1 frames are empty; Parsing problem: "
     "Requested frame number is higher than total number of frames, please check fileformat. (4 times)"),
], ids=["cut in a frame", "cut in a section start", "frames beyond the total", "two faults"])
def test_a_damaged_file_loads_what_is_whole_and_warns_once_in_the_librarys_words(load, data: bytes,
                                                                                 damage: str) -> None:
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        movie = load(data)
    with movie:
        assert movie.damage == damage
        assert len(movie) > 0
    assert [(type(warned.message), warned.message.damage) for warned in caught] == [
        (quillon.DamagedMovieWarning, damage)]
    assert str(caught[0].message).endswith(f": {damage}")
    assert caught[0].filename == __file__, "the warning points at the caller's line"


def test_what_a_cut_file_keeps(load) -> None:
    with pytest.warns(quillon.DamagedMovieWarning):
        movie = load(cut_short())
    with movie:
        assert [frame.positions for frame in movie] == [4, 2]


def test_a_damaged_movie_warning_is_a_library_warning_and_a_user_warning() -> None:
    assert issubclass(quillon.DamagedMovieWarning, quillon.LibraryWarning)
    assert issubclass(quillon.DamagedMovieWarning, UserWarning)


def test_a_warning_made_an_error_leaves_no_movie_behind(load) -> None:
    # The autouse fixture checks that the slot was emptied.
    with warnings.catch_warnings():
        warnings.simplefilter("error", quillon.DamagedMovieWarning)
        with pytest.raises(quillon.DamagedMovieWarning):
            load(cut_short())


def test_a_whole_file_warns_nothing_and_has_no_damage(load) -> None:
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with load(ilda.frame_3d([(1, 2, 3, 0, 1)]) + ilda.end()) as movie:
            assert len(movie) == 1 and movie.damage is None


def test_each_thread_gets_the_findings_of_its_own_loads(library, tmp_path: pathlib.Path) -> None:
    # warnings.catch_warnings() is process-wide, so the route itself is watched here.
    files = {"cut": tmp_path / "cut.ild", "clean": tmp_path / "clean.ild"}
    files["cut"].write_bytes(cut_short())
    files["clean"].write_bytes(ilda.frame_3d([(1, 2, 3, 0, 1)]) + ilda.end())
    seen: dict[str, set[str]] = {}

    def run(name: str) -> None:
        with library.messages.collect() as findings:
            for _ in range(20):
                slot = library.Readmovie(bytes(files[name]))
                assert slot >= 0
                library.DeleteMovie(slot)
        seen[name] = set(findings) if len(findings) in (0, 20) else {f"{len(findings)} findings"}

    threads = [threading.Thread(target=run, args=(name,)) for name in files]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert seen == {"cut": {"Parsing problem: The file ends inside frame 1 (of 2 frames), please check the file."},
                    "clean": set()}


def test_a_message_of_a_call_made_on_the_library_directly_is_a_library_warning(library, tmp_path) -> None:
    path = tmp_path / "cut.ild"
    path.write_bytes(cut_short())
    with pytest.warns(quillon.LibraryWarning) as caught:
        library.DeleteMovie(library.Readmovie(bytes(path)))
    assert [(warned.message.caption, warned.message.text) for warned in caught] == [
        ("Parsing problem", "The file ends inside frame 1 (of 2 frames), please check the file.")]
