# SPDX-License-Identifier: MIT
"""Laser output: DACs on the network and movies played on them."""

from __future__ import annotations

import threading
from typing import TYPE_CHECKING, NamedTuple

from ._errors import Error
from ._library import Library, load
from ._paths import PathLike

if TYPE_CHECKING:
    from ._movie import Movie

__all__ = ["PlayStatus", "Dac", "find_dacs"]

_POINTS_PER_SECOND, _FRAMES_PER_SECOND, _BLANKING_STEP, _POWER = 1, 2, 4, 12
_DWELL_END_US, _DWELL_START_US, _COLOR_DELAY_US = 16, 17, 18
_STATE, _POINTS_SENT, _FRAMES_SENT, _UNDERRUNS = 1, 2, 3, 5


class PlayStatus(NamedTuple):
    """What a play sent, as the DAC's figures say once it has ended."""

    points_sent: int
    frames_sent: int
    underruns: int


def _with_output(library: PathLike | None) -> Library:
    loaded = load(library)
    if not loaded.has_laser_output:
        raise Error("this Quillon library has no laser output")
    return loaded


_FIND_ON_INTERFACE, _FIND_AT_ADDRESS = 1, 2


def find_dacs(seconds: float = 2.0, *, interface: str | None = None, address: str | None = None,
              library: PathLike | None = None) -> list[str]:
    """Listens ``seconds`` for DACs on the network and answers their addresses (``etherdream://...``, ``idn://...``).

    ``interface``, the IPv4 address of one of this machine's interfaces,
    looks through that interface alone; ``address``, a DAC's address or
    host name, asks that DAC alone.
    """
    loaded = _with_output(library)
    if interface is not None and address is not None:
        raise ValueError("find_dacs takes an interface or an address, not both")
    milliseconds = round(seconds * 1000)
    through = [(text, how) for text, how in ((interface, _FIND_ON_INTERFACE), (address, _FIND_AT_ADDRESS))
               if text is not None]
    if not through:
        found = loaded.FindDacs(milliseconds)
    elif loaded.FindDacsAt is None:
        raise Error("this Quillon library looks for DACs on every interface only")
    else:
        found = loaded.FindDacsAt(through[0][0].encode(), through[0][1], milliseconds)
    if found < 0:
        raise loaded.fail("cannot look for DACs", found)
    return [loaded.GetFoundDac(index).decode() for index in range(found)]


class Dac:
    """An open DAC (``etherdream://HOST[:PORT]`` or ``idn://HOST[:PORT]``); a context manager that closes it.

    play() blocks until the movie is played. stop(), from any other thread,
    ends a play at once with the output blanked; so does Ctrl-C in the
    playing thread, after which the KeyboardInterrupt goes on up.
    """

    def __init__(self, url: str, *, library: Library | PathLike | None = None) -> None:
        self._library = library if isinstance(library, Library) else _with_output(library)
        self.url = url
        number = self._library.OpenDac(url.encode())
        if number < 0:
            raise self._library.fail(f"cannot open {url}", number)
        self._number: int | None = number

    def __enter__(self) -> Dac:
        return self

    def __exit__(self, *exception: object) -> None:
        self.close()

    def close(self) -> None:
        """Closes the DAC, stopping a play first; closing again does nothing."""
        if self._number is not None:
            self._library.CloseDac(self._number)
            self._number = None

    @property
    def playing(self) -> bool:
        """Whether a play runs on the DAC now."""
        return self._library.GetDacStatus(self._checked_number(), _STATE) == 1

    def stop(self) -> None:
        """Ends the running play, blanking the output at once; nothing happens when none runs."""
        if self._number is not None:
            self._library.StopDac(self._number)

    def play(self, movie: Movie, *, pps: int = 30000, fps: int = 0, frames: range | None = None, loops: int = 1,
             power: int = 100, dwell_start_us: int = 400, dwell_end_us: int = 100, colour_delay_us: int = 0,
             max_step: int = 2048) -> PlayStatus:
        """Plays ``movie`` and returns once it is played or stopped.

        ``pps`` points a second; ``fps`` movie frames a second (frames
        repeated or left out to keep it), 0 to show each frame once for as
        long as its points take; ``frames`` the frame numbers to play, a
        range of step 1, None for all; ``loops`` times through them, 0 until
        stopped; ``power`` the most power in percent of the movie's colours;
        ``dwell_start_us`` the dark wait before the beam lights after a dark
        move and ``dwell_end_us`` the one before it moves, in microseconds;
        ``colour_delay_us`` how long the colours lag their positions;
        ``max_step`` the largest dark move in DAC units. The library's own
        safety steps (dark moves, a still beam blanked) stay on.
        """
        number = self._checked_number()
        for name, setting, value in (("pps", _POINTS_PER_SECOND, pps), ("fps", _FRAMES_PER_SECOND, fps),
                                     ("power", _POWER, power), ("dwell_start_us", _DWELL_START_US, dwell_start_us),
                                     ("dwell_end_us", _DWELL_END_US, dwell_end_us),
                                     ("colour_delay_us", _COLOR_DELAY_US, colour_delay_us),
                                     ("max_step", _BLANKING_STEP, max_step)):
            result = self._library.SetDacSetting(number, setting, value)
            if result < 0:
                raise self._library.fail(f"cannot set {name} to {value} on {self.url}", result)
        if frames is None:
            first, last = 0, -1
        elif frames.step != 1 or len(frames) == 0:
            raise ValueError("frames must be a non-empty range of step 1")
        else:
            first, last = frames.start, frames.stop - 1
        outcome: list[Error | None] = []
        # Thread.join() interrupted by Ctrl-C may take a running thread for
        # ended afterwards, so the end of the play is an event of its own.
        ended = threading.Event()

        def run() -> None:
            try:
                # The words of a failure belong to the thread that played.
                result = self._library.PlayOnDac(number, movie.slot, first, last, loops)
                outcome.append(self._library.fail(f"cannot play on {self.url}", result) if result < 0 else None)
            finally:
                ended.set()

        threading.Thread(target=run, name=f"quillon play on {self.url}", daemon=True).start()
        try:
            # A wait with a timeout, so that Ctrl-C reaches this thread on every platform.
            while not ended.wait(0.1):
                pass
        except BaseException:
            self.stop()
            ended.wait()
            raise
        if outcome[0] is not None:
            raise outcome[0]
        return PlayStatus(*(self._library.GetDacStatus(number, figure)
                            for figure in (_POINTS_SENT, _FRAMES_SENT, _UNDERRUNS)))

    def _checked_number(self) -> int:
        if self._number is None:
            raise Error(f"the DAC {self.url} is closed")
        return self._number
