# SPDX-License-Identifier: MIT
"""ILDA files built byte by byte: sections of "ILDA", three zero bytes, a format code and a 24-byte header."""

from __future__ import annotations

import struct

LAST_POINT, BLANKED = 0x80, 0x40


def header(format: int, count: int, number: int = 0, total: int = 1, name: bytes = b"frame") -> bytes:
    """A section header: name and company of 8 bytes, then records, number, total, head and a reserved byte."""
    return b"ILDA\0\0\0" + bytes([format]) + name.ljust(8, b"\0") + b"quillon\0" + struct.pack(
        ">HHHBB", count, number, total, 0, 0)


def frame_3d(points: list[tuple[int, int, int, int, int]], number: int = 0, total: int = 1,
             name: bytes = b"frame") -> bytes:
    """A format 0 section of (x, y, z, status, colour index) records; the last one is marked last."""
    records = b"".join(struct.pack(">hhhBB", x, y, z, status | (LAST_POINT if i == len(points) - 1 else 0), colour)
                       for i, (x, y, z, status, colour) in enumerate(points))
    return header(0, len(points), number, total, name) + records


def frame_2d_true_colour(points: list[tuple[int, int, int, int, int, int]], number: int = 0,
                         total: int = 1) -> bytes:
    """A format 5 section of (x, y, status, r, g, b) records, stored blue, green, red."""
    records = b"".join(struct.pack(">hhBBBB", x, y, status | (LAST_POINT if i == len(points) - 1 else 0), b, g, r)
                       for i, (x, y, status, r, g, b) in enumerate(points))
    return header(5, len(points), number, total) + records


def end(format: int = 0) -> bytes:
    """The closing header of no records."""
    return header(format, 0)
