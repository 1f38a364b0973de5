# SPDX-License-Identifier: MIT
"""Finding the Quillon shared library and declaring the exports the package calls."""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import sys
import threading
from typing import Any, Callable

from ._errors import Error
from ._messages import MessageRoute

__all__ = ["MoviePoint", "NO_POINT_FRAME", "PathLike", "Library", "load"]

_WINDOWS = sys.platform == "win32"
# The header's QLN_CALL and QLN_BOOL: stdcall and a 4-byte BOOL on 32-bit
# Windows only; WinDLL is the same as CDLL on 64-bit Windows.
_DLL: Callable[..., ctypes.CDLL] = ctypes.WinDLL if _WINDOWS else ctypes.CDLL  # type: ignore[attr-defined]
_FUNCTYPE = ctypes.WINFUNCTYPE if _WINDOWS else ctypes.CFUNCTYPE  # type: ignore[attr-defined]
_BOOL = ctypes.c_int32 if _WINDOWS and ctypes.sizeof(ctypes.c_void_p) == 4 else ctypes.c_bool

NO_POINT_FRAME = -1

PathLike = str | os.PathLike[str]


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

# name: (restype, argtypes). Those in _OPTIONAL may be missing from a
# library that is older, or built without laser output.
_EXPORTS: dict[str, tuple[Any, list[Any]]] = {
    "QLN_Readmovie": (_i32, [_text]),
    "QLN_DeleteMovie": (_i32, [_i32]),
    "QLN_GetPoint": (MoviePoint, [_i32, _i32, _i32]),
    "QLN_GetPointsOfFrame": (_i32, [_i32, _i32]),
    "QLN_GetNumOfDimensions": (_i32, [_i32, _i32]),
    "QLN_GetFrameName": (_text, [_i32]),
    "QLN_GetFrameFormat": (_i32, [_i32, _i32]),
    "QLN_GetMovieName": (_text, [_i32]),
    "QLN_GetNumOfMovieFrames": (_i32, [_i32]),
    "QLN_SaveAsZPM": (_i32, [_i32, _text]),
    "QLN_SaveAsIlda": (_i32, [_i32, _text, _i32]),
    "QLN_SetMessageHandler": (None, [MessageHandler, ctypes.c_void_p]),
    "QLN_GetLastError": (_text, []),
    "QLN_SetReadOptions": (_i32, [_i32]),
    "QLN_GetFramePoints": (_i32, [_i32, _i32, _i32, ctypes.POINTER(MoviePoint), _i32]),
    "QLN_ReadmovieFromMemory": (_i32, [ctypes.c_void_p, _i32, _text]),
    "QLN_FindDacs": (_i32, [_i32]),
    "QLN_GetFoundDac": (_text, [_i32]),
    "QLN_OpenDac": (_i32, [_text]),
    "QLN_SetDacSetting": (_i32, [_i32, _i32, _i32]),
    "QLN_PlayOnDac": (_i32, [_i32, _i32, _i32, _i32, _i32]),
    "QLN_StopDac": (_BOOL, [_i32]),
    "QLN_GetDacStatus": (_i32, [_i32, _i32]),
    "QLN_CloseDac": (_BOOL, [_i32]),
    "QLN_FindDacsAt": (_i32, [_text, _i32, _i32]),
    "QLN_GetFoundDacName": (_text, [_i32]),
}
_OPTIONAL = {"QLN_GetFramePoints", "QLN_ReadmovieFromMemory", "QLN_FindDacsAt", "QLN_GetFoundDacName"}
_LASER_OUTPUT = {"QLN_FindDacs", "QLN_GetFoundDac", "QLN_OpenDac", "QLN_SetDacSetting",
                 "QLN_PlayOnDac", "QLN_StopDac", "QLN_GetDacStatus", "QLN_CloseDac"}


class Library:
    """One loaded Quillon library with its exports declared.

    Its exports are attributes without the ``QLN_`` prefix; an optional
    export the library lacks is None. Loading it installs the package's
    message handler, process-wide, in place of any handler installed before.
    """

    def __init__(self, dll: ctypes.CDLL) -> None:
        self.dll = dll
        for name, (restype, argtypes) in _EXPORTS.items():
            try:
                function = getattr(dll, name)
            except AttributeError:
                if name in _OPTIONAL or name in _LASER_OUTPUT:
                    setattr(self, name[4:], None)
                    continue
                raise Error(f"the library has no export {name}; it is not a Quillon library") from None
            function.restype = restype
            function.argtypes = argtypes
            setattr(self, name[4:], function)
        self.has_laser_output = all(getattr(self, name[4:]) is not None for name in _LASER_OUTPUT)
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
    found = ctypes.util.find_library("Quillon")
    fallback = "Quillon.dll" if _WINDOWS else "libQuillon.so.1"
    return [found, fallback] if found else [fallback]


def load(library: PathLike | None = None) -> Library:
    """The library named by ``library``, else by ``QUILLON_LIBRARY``, else the installed one.

    Each library file is loaded and set up once; later calls return it again.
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
            _loaded[name] = Library(dll)
            return _loaded[name]
    raise Error("cannot load the Quillon library (" + "; ".join(failures) +
                "); name it with QUILLON_LIBRARY or the library argument")
