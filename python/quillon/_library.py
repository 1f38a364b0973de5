# SPDX-License-Identifier: MIT
"""Finding the Quillon shared library and declaring the exports the package calls."""

from __future__ import annotations

import ctypes
import ctypes.util
import importlib
import os
import threading
from typing import Any, Callable

from ._errors import Error
from ._messages import MessageRoute
from ._paths import WINDOWS, PathLike

__all__ = ["MoviePoint", "NO_POINT_FRAME", "Library", "load"]

# The header's QLN_CALL and QLN_BOOL: stdcall and a 4-byte BOOL on 32-bit
# Windows only; WinDLL is the same as CDLL on 64-bit Windows.
_DLL: Callable[..., ctypes.CDLL] = ctypes.WinDLL if WINDOWS else ctypes.CDLL  # type: ignore[attr-defined]
_FUNCTYPE = ctypes.WINFUNCTYPE if WINDOWS else ctypes.CFUNCTYPE  # type: ignore[attr-defined]
_BOOL = ctypes.c_int32 if WINDOWS and ctypes.sizeof(ctypes.c_void_p) == 4 else ctypes.c_bool

NO_POINT_FRAME = -1


class MoviePoint(ctypes.Structure):
    """One point as it crosses the library boundary: 12 bytes, no padding."""

    _fields_ = [
        ("X", ctypes.c_int16),
        ("Y", ctypes.c_int16),
        ("Z", ctypes.c_int16),
        ("Blanking", ctypes.c_uint8),
        ("R", ctypes.c_uint8),
        ("G", ctypes.c_uint8),
        ("B", ctypes.c_uint8),
        ("FrameNr", ctypes.c_int16),
    ]


MessageHandler = _FUNCTYPE(ctypes.c_int32, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int32, ctypes.c_void_p)

_i32 = ctypes.c_int32
_text = ctypes.c_char_p

_REQUIRED, _ADDED, _LASER_OUTPUT = "required", "added", "laser output"


class _Export:
    """An export's C types, for ctypes, and whether a Quillon library may lack it."""

    def __init__(self, restype: Any, argtypes: list[Any], kind: str) -> None:
        self.restype, self.argtypes, self.kind = restype, argtypes, kind


def _export(restype: Any, *argtypes: Any, kind: str = _REQUIRED) -> Any:
    # Any, so that each export is declared with the type a call has once the
    # library binds it, beside the C types it is bound with.
    return _Export(restype, list(argtypes), kind)


class Library:
    """One loaded Quillon library with its exports declared.

    Its exports are attributes without the ``QLN_`` prefix. An export added
    after the original interface that the library lacks (an older one) is
    None; so are the laser output's in a library built without it, which
    ``has_laser_output`` says, and which the DAC code asks before it calls
    them. Loading it installs the package's message handler, process-wide,
    in place of any handler installed before.
    """

    Readmovie: Callable[[bytes], int] = _export(_i32, _text)
    GetDLLVersion: Callable[[], int] = _export(_i32)
    DeleteMovie: Callable[[int], int] = _export(_i32, _i32)
    GetPoint: Callable[[int, int, int], MoviePoint] = _export(MoviePoint, _i32, _i32, _i32)
    GetPointsOfFrame: Callable[[int, int], int] = _export(_i32, _i32, _i32)
    GetNumOfDimensions: Callable[[int, int], int] = _export(_i32, _i32, _i32)
    GetFrameName: Callable[[int], bytes | None] = _export(_text, _i32)
    GetFrameFormat: Callable[[int, int], int] = _export(_i32, _i32, _i32)
    GetMovieName: Callable[[int], bytes | None] = _export(_text, _i32)
    GetNumOfMovieFrames: Callable[[int], int] = _export(_i32, _i32)
    GetNumOfColorTables: Callable[[int], int] = _export(_i32, _i32)
    GetMovieNumOfScannerHeads: Callable[[int], int] = _export(_i32, _i32)
    SaveAsZPM: Callable[[int, bytes], int] = _export(_i32, _i32, _text)
    SaveAsIlda: Callable[[int, bytes, int], int] = _export(_i32, _i32, _text, _i32)
    SetMessageHandler: Callable[[Any, None], None] = _export(None, MessageHandler, ctypes.c_void_p)
    GetLastError: Callable[[], bytes | None] = _export(_text)
    SetReadOptions: Callable[[int], int] = _export(_i32, _i32)
    # The points go to the caller's buffer by its address: one array of
    # MoviePoint records for a whole movie, written frame by frame.
    GetFramePoints: Callable[[int, int, int, int, int], int] | None = _export(
        _i32, _i32, _i32, _i32, ctypes.c_void_p, _i32, kind=_ADDED)
    ReadmovieFromMemory: Callable[[Any, int, bytes], int] | None = _export(
        _i32, ctypes.c_void_p, _i32, _text, kind=_ADDED)
    FindDacs: Callable[[int], int] = _export(_i32, _i32, kind=_LASER_OUTPUT)
    GetFoundDac: Callable[[int], bytes] = _export(_text, _i32, kind=_LASER_OUTPUT)
    OpenDac: Callable[[bytes], int] = _export(_i32, _text, kind=_LASER_OUTPUT)
    SetDacSetting: Callable[[int, int, int], int] = _export(_i32, _i32, _i32, _i32, kind=_LASER_OUTPUT)
    PlayOnDac: Callable[[int, int, int, int, int], int] = _export(_i32, _i32, _i32, _i32, _i32, _i32,
                                                                  kind=_LASER_OUTPUT)
    StopDac: Callable[[int], bool] = _export(_BOOL, _i32, kind=_LASER_OUTPUT)
    GetDacStatus: Callable[[int, int], int] = _export(_i32, _i32, _i32, kind=_LASER_OUTPUT)
    CloseDac: Callable[[int], bool] = _export(_BOOL, _i32, kind=_LASER_OUTPUT)
    FindDacsAt: Callable[[bytes, int, int], int] | None = _export(_i32, _text, _i32, _i32, kind=_ADDED)
    GetFoundDacName: Callable[[int], bytes | None] | None = _export(_text, _i32, kind=_ADDED)

    def __init__(self, dll: ctypes.CDLL, path: str) -> None:
        self.dll = dll
        self.path = path
        exports = {name: export for name, export in vars(Library).items() if isinstance(export, _Export)}
        for name, export in exports.items():
            try:
                function = getattr(dll, f"QLN_{name}")
            except AttributeError:
                if export.kind == _REQUIRED:
                    raise Error(f"the library has no export QLN_{name}; it is not a Quillon library") from None
                setattr(self, name, None)
                continue
            function.restype = export.restype
            function.argtypes = export.argtypes
            setattr(self, name, function)
        self.has_laser_output = all(getattr(self, name) is not None for name, export in exports.items()
                                    if export.kind == _LASER_OUTPUT)
        # QLN_SetReadOptions is library-wide: each load sets its own and
        # keeps the library to itself until it has started.
        self.read_lock = threading.Lock()
        self.messages = MessageRoute()
        # The library keeps only the address: the object must live as long as it.
        self._handler = MessageHandler(self.messages.answer)
        self.SetMessageHandler(self._handler, None)

    def last_error(self) -> str:
        """The calling thread's words for its last failed call."""
        words = self.GetLastError()
        return words.decode("utf-8", "replace") if words else ""

    def fail(self, what: str, code: int) -> Error:
        """The Error for a failed call, with the library's words read now, on the calling thread."""
        words = self.last_error()
        return Error(f"{what}: {words}" if words else what, code, words)


_loaded: dict[str, Library] = {}
_loading = threading.Lock()


def _candidates(library: PathLike | None) -> list[str]:
    if library is not None:
        return [os.fspath(library)]
    if os.environ.get("QUILLON_LIBRARY"):
        return [os.environ["QUILLON_LIBRARY"]]
    beside = _installed_beside()
    found = ctypes.util.find_library("Quillon")
    fallback = "Quillon.dll" if WINDOWS else "libQuillon.so.1"
    return [name for name in (beside, found, fallback) if name]


def _installed_beside() -> str | None:
    """The library that an install of the project put beside the package, when it was installed so.

    The install writes the module _installed, which names the library by
    its path from the package's folder: the two move together, whatever the
    prefix. The Debian package has none; its library is where the loader
    looks anyway.
    """
    try:
        installed = importlib.import_module(f"{__package__}._installed")
    except ImportError:
        return None
    return os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), installed.LIBRARY))


def load(library: PathLike | None = None) -> Library:
    """The library named by ``library``, else by ``QUILLON_LIBRARY``, else the installed one.

    Installed means the one an install of the project put beside the
    package, else the one the system finds (``libQuillon.so.1``,
    ``Quillon.dll``). Each library file is loaded and set up once; later
    calls return it again.
    """
    failures = []
    with _loading:
        for name in _candidates(library):
            if name in _loaded:
                return _loaded[name]
            try:
                dll = _DLL(name)
            except OSError as error:
                failures.append(f"{name}: {error}")
                continue
            _loaded[name] = Library(dll, name)
            return _loaded[name]
    raise Error("cannot load the Quillon library (" + "; ".join(failures) +
                "); name it with QUILLON_LIBRARY or the library argument")
