# SPDX-License-Identifier: MIT
"""Movies played into the build's DAC emulator, on both protocols."""

from __future__ import annotations

import _thread
import pathlib
import re
import subprocess
import threading
import time
from typing import Iterator, NamedTuple

import pytest

import quillon

pytestmark = pytest.mark.skipif(not quillon._library.load().has_laser_output,
                                reason="the library has no laser output")


class Emulator(NamedTuple):
    url: str
    process: subprocess.Popen
    recording: pathlib.Path


@pytest.fixture(params=["etherdream", "idn"])
def emulator(request: pytest.FixtureRequest, tool: pathlib.Path, tmp_path: pathlib.Path) -> Iterator[Emulator]:
    """The emulator on a port of the system's choosing, ending after its first stream."""
    recording = tmp_path / "shown.zpm"
    process = subprocess.Popen([tool, "dac-emulator", request.param, "--port", "0", "--bind", "127.0.0.1", "--once", "--record", recording,
                                "--broadcast", "127.0.0.1"], stdin=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               text=True)
    try:
        port = re.search(r"port (\d+)", process.stderr.readline()).group(1)
        yield Emulator(f"{request.param}://127.0.0.1:{port}", process, recording)
    finally:
        process.terminate()
        process.communicate(timeout=60)


def until_playing(dac: quillon.Dac) -> None:
    while not dac.playing:
        time.sleep(0.01)


def test_a_movie_played_reaches_the_dac(samples: pathlib.Path, emulator: Emulator) -> None:
    with quillon.open(samples / "star.zpm") as movie:
        status = movie.play(emulator.url, frames=range(2, 6), pps=20000, power=50)
        points = sum(len(movie[index].points) for index in range(2, 6))
    assert status.frames_sent == 4 and status.points_sent >= points
    assert emulator.process.wait(timeout=60) == 0
    with quillon.open(emulator.recording) as shown:
        assert len(shown) >= 1


def test_stop_from_another_thread_ends_an_endless_play(samples: pathlib.Path, emulator: Emulator) -> None:
    with quillon.open(samples / "star.zpm") as movie, quillon.Dac(emulator.url) as dac:
        stopper = threading.Thread(target=lambda: (until_playing(dac), dac.stop()))
        stopper.start()
        status = dac.play(movie, loops=0)
        stopper.join()
        assert not dac.playing and status.frames_sent > 0


def test_ctrl_c_stops_the_play_and_goes_on_up(samples: pathlib.Path, emulator: Emulator) -> None:
    with quillon.open(samples / "star.zpm") as movie, quillon.Dac(emulator.url) as dac:
        interrupter = threading.Thread(target=lambda: (until_playing(dac), _thread.interrupt_main()))
        interrupter.start()
        with pytest.raises(KeyboardInterrupt):
            dac.play(movie, loops=0)
        interrupter.join()
        assert not dac.playing


def test_a_dac_that_is_not_there_is_an_error_with_its_words(samples: pathlib.Path) -> None:
    with quillon.open(samples / "star.zpm") as movie, pytest.raises(quillon.Error) as caught:
        movie.play("etherdream://127.0.0.1:1")
    assert caught.value.code == -6 and caught.value.words


@pytest.mark.parametrize("options, refusal, words", [
    ({"pps": 0}, quillon.Error, "cannot set pps to 0"),
    ({"fps": 1001}, quillon.Error, "cannot set fps to 1001"),
    ({"power": 101}, quillon.Error, "cannot set power to 101"),
    ({"pps": 100001}, quillon.Error, "at most 100000 points a second"),
    ({"dwell_start_us": 100001}, quillon.Error, "cannot set dwell_start_us to 100001"),
    ({"max_step": 0}, quillon.Error, "cannot set max_step to 0"),
    ({"frames": range(3, 1)}, ValueError, "range"),
    ({"frames": range(0, 6, 2)}, ValueError, "range"),
])
def test_settings_out_of_range_are_refused_before_a_play(samples: pathlib.Path, options: dict, refusal: type,
                                                         words: str) -> None:
    with quillon.open(samples / "star.zpm") as movie, pytest.raises(refusal, match=words):
        movie.play("etherdream://127.0.0.1:1", **options)


def test_the_emulator_is_found_by_its_broadcasts(emulator: Emulator) -> None:
    if not emulator.url.startswith("etherdream"):
        pytest.skip("only the Ether Dream says where it is unasked")
    assert any(url.startswith("etherdream://127.0.0.1") for url in quillon.find_dacs(3.0))
