/* SPDX-License-Identifier: MIT */
/*
 * Quillon: reads ILDA (.ild) and ZPM (.zpm) laser movies into five numbered
 * slots and hands their points out one at a time.
 *
 * Every export is a plain C function; none lets an exception or a crash
 * reach the caller. A non-negative result is success; failures are the small
 * negative codes below, fixed per export. Texts returned by the library
 * belong to it: copy them at once and never free them.
 *
 * Threads. Every export may be called from any thread, at any time, beside
 * any other; the library starts no threads of its own. One process-wide
 * table lock guards the five slots. The point and information exports look
 * at the table side by side; a call waits only for another thread's short
 * step on the table (a slot reserved or handed over by a load or a
 * conversion, a delete, a palette put in, another fetch moving a cursor),
 * which holds the lock for that step alone, never while a file is read or
 * written. The calls that take long hold up their own thread only: a load
 * or preview for the whole read, QLN_ReadPalette and the saves for their
 * file, QLN_FindDacs and QLN_FindDacsAt for the time asked, QLN_OpenDac while a host name is
 * looked up, QLN_PlayOnDac for the whole play, and any call that shows a
 * message until the handler answers.
 *
 * How long a returned text lives:
 *   fixed texts (QLN_GetDLLInfo, QLN_GetSuppFormats, QLN_GetCompanyName,
 *   the "Unknown" of QLN_GetFrameName): while the library is loaded;
 *   a movie's texts (QLN_GetMovieName, QLN_GetFrameName): until its slot
 *   is emptied, by any thread (QLN_DeleteMovie, QLN_DeleteAllmovies);
 *   the calling thread's texts (QLN_GetLastError, QLN_GetFoundDac): until
 *   that thread's next call that renews them, as said with each; other
 *   threads' calls leave them alone.
 */
#ifndef QUILLON_H
#define QUILLON_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

/* The calling convention of every export and of the message handler:
 * stdcall on 32-bit Windows (the callee removes its arguments), the
 * platform's default elsewhere. Callers' function-pointer types use it too. */
#if defined(_WIN32) && !defined(_WIN64)
#define QLN_CALL __stdcall
#else
#define QLN_CALL
#endif

/* True/false results, 0 or 1: a whole 4-byte BOOL on 32-bit Windows, one byte elsewhere. */
#if defined(_WIN32) && !defined(_WIN64)
typedef int32_t QLN_BOOL;
#else
typedef bool QLN_BOOL;
#endif

#ifdef __cplusplus
#define QLN_EXTERN_C extern "C"
#else
#define QLN_EXTERN_C extern
#endif

#if defined(_WIN32)
#if defined(QLN_BUILDING_LIBRARY)
/* The library's module-definition file exports the names undecorated at
 * fixed ordinals; dllexport would add the decorated names beside them. */
#define QLN_API QLN_EXTERN_C
#else
#define QLN_API QLN_EXTERN_C __declspec(dllimport)
#endif
#else
#define QLN_API QLN_EXTERN_C __attribute__((visibility("default")))
#endif

/* Result codes. Which ones an export can give is listed with it. */
enum {
  QLN_OK = 0,
  QLN_FAILED = -1,              /* no movie in the slot, no empty slot, nothing readable, refused */
  QLN_NO_MEMORY = -2,           /* a movie object or its data could not be allocated */
  QLN_LOCKED = -3,              /* all movies are being deleted */
  QLN_BAD_SLOT = -4,            /* QLN_ReadPalette: the slot holds no movie */
  QLN_BAD_FORMAT = -4,          /* QLN_SaveAsIlda: not a format it writes */
  QLN_WRITE_FAILED = -5,        /* QLN_SaveAsZPM, QLN_SaveAsIlda: the file could not be written whole */
  QLN_DAC_UNREACHABLE = -6,     /* no DAC answers at the address */
  QLN_DAC_TIMED_OUT = -7,       /* the DAC stopped answering */
  QLN_DAC_CONNECTION_LOST = -8, /* the DAC closed the connection */
  QLN_DAC_REFUSED = -9,         /* the DAC refused a command or stopped on a condition of its own */
  QLN_DAC_BAD_REPLY = -10       /* the DAC answered what its protocol does not know */
};

/* Codes of the palette-file reader, passed through by QLN_ReadPalette. On
 * each of them colour table 0 holds the default palette. */
enum { QLN_PALETTE_CANNOT_OPEN = -1, QLN_PALETTE_OUT_OF_SEQUENCE = -2, QLN_PALETTE_TOO_MANY_ENTRIES = -3 };

/* FrameNr of the record that stands for "no point"; all other fields are 0. */
#define QLN_NO_POINT_FRAME (-1)

/* One point as it crosses the library boundary: 12 bytes, no padding. */
typedef struct MoviePoint {
  int16_t X;
  int16_t Y;
  int16_t Z;        /* 32767 for points of two-dimensional ILDA frames */
  uint8_t Blanking; /* 255 = beam off at this point, 0 = lit */
  uint8_t R;
  uint8_t G;
  uint8_t B;
  int16_t FrameNr; /* the point's frame, cut to 16 bits; QLN_NO_POINT_FRAME for none */
} MoviePoint;

#ifdef __cplusplus
#define QLN_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
#define QLN_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif
QLN_STATIC_ASSERT(sizeof(MoviePoint) == 12, "MoviePoint is 12 bytes");
QLN_STATIC_ASSERT(offsetof(MoviePoint, X) == 0, "X at offset 0");
QLN_STATIC_ASSERT(offsetof(MoviePoint, Y) == 2, "Y at offset 2");
QLN_STATIC_ASSERT(offsetof(MoviePoint, Z) == 4, "Z at offset 4");
QLN_STATIC_ASSERT(offsetof(MoviePoint, Blanking) == 6, "Blanking at offset 6");
QLN_STATIC_ASSERT(offsetof(MoviePoint, R) == 7, "R at offset 7");
QLN_STATIC_ASSERT(offsetof(MoviePoint, G) == 8, "G at offset 8");
QLN_STATIC_ASSERT(offsetof(MoviePoint, B) == 9, "B at offset 9");
QLN_STATIC_ASSERT(offsetof(MoviePoint, FrameNr) == 10, "FrameNr at offset 10");

/* ---- Library information ---------------------------------------------- */

/* Always 103. */
QLN_API int32_t QLN_CALL QLN_GetDLLVersion(void);
/* True for interface versions 101, 102 and 103. */
QLN_API QLN_BOOL QLN_CALL QLN_DLLCompatibleWith(int32_t version);
/* Information lines 0..5; "No info" for any other index. Fixed texts. */
QLN_API const char *QLN_CALL QLN_GetDLLInfo(int32_t index);
/* Pieces 0..3 of a file-dialog filter ("description|patterns|"); null after
 * the last. Fixed texts. */
QLN_API const char *QLN_CALL QLN_GetSuppFormats(int32_t index);
/* Always "Corvane", a fixed text; the argument is ignored. */
QLN_API const char *QLN_CALL QLN_GetCompanyName(int32_t unused);

/* ---- Loading and deleting ---------------------------------------------- */

/* Loads a movie into the lowest empty slot: ZPM when the path ends in "zpm"
 * (case-sensitive), ILDA otherwise. Result: the slot 0..4, or QLN_FAILED (no
 * empty slot, nothing readable, no frame), QLN_NO_MEMORY or QLN_LOCKED.
 * Returns when the whole file is read; meanwhile other threads may watch
 * the load (QLN_GetLoadStatus) or stop it (QLN_StopLoadingMovie). */
QLN_API int32_t QLN_CALL QLN_Readmovie(const char *path);
/* As QLN_Readmovie of a file holding the `size` bytes at `data`, ZPM when they
 * begin as ZPM files do, ILDA otherwise: the same results, options, progress,
 * stop and messages. The bytes are copied before it returns; `name` is the
 * movie's name where a file's load keeps its path (QLN_GetMovieName of an ILDA
 * movie, QLN_GetLoadStatus). QLN_FAILED also for a null name or data, or a
 * negative size. */
QLN_API int32_t QLN_CALL QLN_ReadmovieFromMemory(const void *data, int32_t size, const char *name);
/* As QLN_Readmovie for ILDA files, reading the first frame only. A path
 * ending in "zpm" is refused with a message box and QLN_FAILED. */
QLN_API int32_t QLN_CALL QLN_Previewmovie(const char *path);
/* Empties one slot. QLN_OK, or QLN_FAILED for a slot outside 0..4, an empty
 * slot, or a slot whose movie is still being built. The movie's texts die
 * with it: a thread still reading them must have copied them first. */
QLN_API int32_t QLN_CALL QLN_DeleteMovie(int32_t slot);
/* Empties all slots. QLN_OK, or QLN_FAILED while a load or conversion runs
 * (it never waits for one); a load that starts meanwhile gets QLN_LOCKED. */
QLN_API int32_t QLN_CALL QLN_DeleteAllmovies(void);

/* ---- Points ----------------------------------------------------------- */

/* The point by frame and point number (from 0), or the no-point record. */
QLN_API MoviePoint QLN_CALL QLN_GetPoint(int32_t slot, int32_t frame, int32_t point);
/* Advances the slot's cursor (ZPM slots share one) and gives the point there.
 * Fetches from several threads each move the cursor once and get a point
 * of their own. */
QLN_API MoviePoint QLN_CALL QLN_FetchNextMoviePoint(int32_t slot);
/* Puts the cursor before point 0 of frame 0. False when the slot holds no movie. */
QLN_API QLN_BOOL QLN_CALL QLN_RewindMovie(int32_t slot);
/* Puts the cursor before point 0 of the frame. False, cursor unmoved, when the frame does not exist. */
QLN_API QLN_BOOL QLN_CALL QLN_JumpToFrame(int32_t slot, int32_t frame);
/* Number of points of the frame (empty ILDA points counted), or -1. */
QLN_API int32_t QLN_CALL QLN_GetPointsOfFrame(int32_t slot, int32_t frame);
/* The records QLN_GetPoint gives for the frame's point positions from `first`
 * on (an absent point as the no-point record), at most `capacity` of them, into
 * the caller's `points`: the count written, 0 from the frame's end on; -1 where
 * QLN_GetPointsOfFrame is -1, for a negative `first` or `capacity`, or a null
 * `points` with a `capacity` above 0. All of them read at one moment of the movie. */
QLN_API int32_t QLN_CALL QLN_GetFramePoints(int32_t slot, int32_t frame, int32_t first, MoviePoint *points,
                                            int32_t capacity);
/* The colour-table entries of an indexed frame's point positions from `first`
 * on (ILDA formats 0 and 1 coloured by a palette), those QLN_GetPoint does not
 * serve included, at most `capacity` of them, into the caller's `indexes`: the
 * count written, 0 from the frame's end on; -1 where QLN_GetPointsOfFrame is
 * -1, for a frame whose points carry their own colours (ILDA formats 4 and 5,
 * ZPM) or take them from a format 3 table, a negative `first` or `capacity`,
 * or a null `indexes` with a `capacity` above 0. */
QLN_API int32_t QLN_CALL QLN_GetFrameColorIndexes(int32_t slot, int32_t frame, int32_t first, uint8_t *indexes,
                                                  int32_t capacity);
/* 2 or 3 for an existing frame (always 3 for ZPM), or -1. */
QLN_API int32_t QLN_CALL QLN_GetNumOfDimensions(int32_t slot, int32_t frame);
/* Name of frame 0, or "Unknown" (a fixed text). The name is the movie's
 * own, valid until the slot is emptied. */
QLN_API const char *QLN_CALL QLN_GetFrameName(int32_t slot);

/* What a frame was read from (QLN_GetFrameFormat). */
enum {
  QLN_FRAME_ILDA_3D = 0,                /* ILDA format 0: 3D points, indexed colours */
  QLN_FRAME_ILDA_2D = 1,                /* ILDA format 1: 2D points, indexed colours */
  QLN_FRAME_ILDA_3D_TRUE_COLOR = 4,     /* ILDA format 4: 3D points, each with its own colour */
  QLN_FRAME_ILDA_2D_TRUE_COLOR = 5,     /* ILDA format 5: 2D points, each with its own colour */
  QLN_FRAME_ILDA_3D_COLOR_TABLE = 0x30, /* ILDA format 0 coloured by the format 3 table before it */
  QLN_FRAME_ILDA_2D_COLOR_TABLE = 0x31, /* ILDA format 1 coloured by the format 3 table before it */
  QLN_FRAME_ZPM = 0x100                 /* a ZPM frame: 3D points, each with its own colour */
};

/* One of the QLN_FRAME_ values for an existing frame, or -1. */
QLN_API int32_t QLN_CALL QLN_GetFrameFormat(int32_t slot, int32_t frame);

/* ---- Movie information and load steering ------------------------------ */

/* ILDA: the load path; ZPM: the movie's name. Null when the slot holds no
 * movie. The movie's own text, valid until the slot is emptied. */
QLN_API const char *QLN_CALL QLN_GetMovieName(int32_t slot);
/* Frames of the movie, frames without points included; -1 without a movie. */
QLN_API int32_t QLN_CALL QLN_GetNumOfMovieFrames(int32_t slot);
/* Colour tables of an ILDA movie (0 for ZPM); -1 without a movie. */
QLN_API int32_t QLN_CALL QLN_GetNumOfColorTables(int32_t slot);
/* Scanner heads of an ILDA movie (1 for ZPM); -1 without a movie. */
QLN_API int32_t QLN_CALL QLN_GetMovieNumOfScannerHeads(int32_t slot);
/* Loads that start afterwards pause 100 ms every `priority` sections; 0 never pauses. False for a negative value. */
QLN_API QLN_BOOL QLN_CALL QLN_SetReadingPriority(int32_t priority);
/* Progress in percent, 0..100, of the load watched by `name`, or -1 when
 * no slot answers; meant for a thread other than the loading one, since a
 * load returns only when it is done. Slots are asked 0 to 4 and the first
 * that answers gives the result. An ILDA movie answers when `name` is its
 * load path exactly (case-sensitive; the name given to
 * QLN_ReadmovieFromMemory) or the name QLN_GetMovieName gives (its first
 * 254 characters), with the percent its reader last published: sections
 * read against the frames its first header counts, a value beyond 100 not
 * published, so that a file of more sections than frames (palettes, tables)
 * may end below 100. A ZPM movie keeps
 * no path: one whose load still runs answers whatever `name` is, and a
 * loaded one answers no name, so that a finished ZPM load reads -1. */
QLN_API int32_t QLN_CALL QLN_GetLoadStatus(const char *name);
/* Makes a running ILDA load of the slot end at its next section; meant for
 * a thread other than the loading one, and returns at once. */
QLN_API QLN_BOOL QLN_CALL QLN_StopLoadingMovie(int32_t slot);
/* Loads a palette file into colour table 0 of an ILDA movie; the empty path
 * restores the default palette. QLN_OK, QLN_BAD_SLOT, or a QLN_PALETTE_ code.
 * The file is read without the table lock, so that a slow file holds up the
 * calling thread only; its colours go in at once, so that no point is
 * served from a half-read table. */
QLN_API int32_t QLN_CALL QLN_ReadPalette(int32_t slot, const char *path);

/* ---- Conversion --------------------------------------------------------- */

/* Writes the slot's movie as a ZPM file: every frame, and in each every
 * point position; a point that QLN_GetPoint does not serve is written unset
 * (at the origin, black, blanked). A symbolic link at the path is followed
 * and stays; the replaced file keeps its permission bits. QLN_OK; QLN_FAILED
 * (no movie, the movie deleted while it was copied, or no slot free for the
 * copy); QLN_NO_MEMORY, also for a movie of more than 32768 frames or a
 * frame of more than 32767 points, which a ZPM file cannot give back whole
 * ("more frames or points than the file format can hold"); QLN_LOCKED; QLN_WRITE_FAILED (no such folder, a
 * read-only file or folder, something other than a regular file at the path,
 * a file another program holds open, a name too long, a full disk:
 * QLN_GetLastError says which; an existing file at the path is then left as
 * it was, and nothing is left behind). Other threads go on reading the
 * movie while it is copied and written. */
QLN_API int32_t QLN_CALL QLN_SaveAsZPM(int32_t slot, const char *path);
/* Writes the slot's movie as an ILDA file, through the same file writer and
 * with the same results as QLN_SaveAsZPM (never QLN_FAILED for want of a
 * slot: it needs none), plus QLN_BAD_FORMAT for a format other than these:
 * 0 (3D indexed), 1 (2D indexed), 4 (3D true colour), 5 (2D true colour) for
 * every frame, or -1 for each frame in the format that keeps it whole (an
 * indexed frame in 0 or 1, its colour table as a palette section before it
 * where the table changes; any other in 4, or in 5 when two-dimensional).
 * Where the tables change more often than a reader holds palette sections
 * (254), the frames between two sections share one palette of the colours
 * they use, their indexes renumbered; a movie whose colours cannot be shared
 * so, or of more than 32767 frames or points in a frame, gives
 * QLN_NO_MEMORY, in QLN_GetLastError's words.
 * Indexed output of points that carry their own colours uses one palette for
 * the movie: their colours when there are at most 256, else a median-cut
 * reduction, where colours change.
 * A frame without points is left out (its number stays free, so that it
 * reads back empty), except frame 0, written as one blanked point at the
 * origin, as is a movie without frames (frame 0 of 1). A point QLN_GetPoint
 * does not serve is written unlit: all zero in formats 0 and 4, so that it is
 * absent again when read back (as is there a lit point at the origin of
 * colour entry 0 or black), and in formats 1 and 5, where no point reads back
 * absent, as a blanked point at the origin. Frame names keep 8 characters.
 * The source movie and its cursor are left as they were. */
QLN_API int32_t QLN_CALL QLN_SaveAsIlda(int32_t slot, const char *path, int32_t format);

/* ---- Messages ----------------------------------------------------------- */

enum {
  QLN_MESSAGE_OK = 0,    /* a message with an OK button */
  QLN_MESSAGE_YES_NO = 1 /* a question with Yes and No buttons */
};

/* Shows one message of the library and answers 1 for Yes or OK, 0 for No.
 * Called synchronously on the thread that raises the message, which waits
 * for the answer; loads on several threads may call it at once. */
typedef int32_t(QLN_CALL *QLN_MessageHandler)(const char *caption, const char *text, int32_t kind, void *context);

/* Installs the process-wide handler of every message the library shows;
 * null restores the platform's own: on Windows a modal message box with no
 * owner window (MessageBoxA, Yes/No for questions), which holds up the
 * thread until the user answers; elsewhere the caption and text printed to
 * standard error with every question answered Yes at once; the library
 * never reads the terminal. Each message goes to the handler and context
 * installed as it is raised; one already shown ends with the handler it
 * began with, so keep a replaced handler's context until the loads that
 * began before have returned. */
QLN_API void QLN_CALL QLN_SetMessageHandler(QLN_MessageHandler handler, void *context);

/* ---- Causes in words ---------------------------------------------------- */

/* Why the calling thread's last QLN_Readmovie, QLN_ReadmovieFromMemory,
 * QLN_Previewmovie, QLN_ReadPalette, QLN_SaveAsZPM, QLN_SaveAsIlda,
 * QLN_FindDacs, QLN_FindDacsAt, QLN_OpenDac, QLN_SetDacSetting or QLN_PlayOnDac
 * failed, in one line of plain English
 * ("no such file", "empty file", "out of memory"); empty ("") when that call
 * went cleanly. The result codes stay what callers test; this text is for
 * people. Library-owned text of the calling thread, valid until the thread's
 * next call of one of those exports. */
QLN_API const char *QLN_CALL QLN_GetLastError(void);

/* ---- Reading options ---------------------------------------------------- */

/* Bits of QLN_SetReadOptions; all off when the library is loaded. */
enum {
  QLN_READ_TRUE_COLOR = 1,          /* ILDA formats 4 and 5: points with their own red, green, blue; and
                                       format 3, a table of one colour a point for the frame after it */
  QLN_READ_ZPM_SUFFIX_ANY_CASE = 2, /* "STAR.ZPM" and "a.Zpm" are ZPM files too */
  QLN_READ_MENDED_RULES = 4,        /* taken and answered back, and changes nothing: its rules are the
                                       library's own now (a file cut short keeps its whole points and
                                       says where it ends; a frame one past the header's total extends
                                       the movie; a ZPM movie counts only the frames it can serve,
                                       32768; a load is watched by its whole path, however long) */
  QLN_READ_FULL_COUNTS = 8          /* ILDA counts of points and frames and frame numbers read as the
                                       unsigned 16-bit numbers the standard writes (up to 65535);
                                       off, they are signed and a negative count is refused.
                                       MoviePoint.FrameNr stays the frame number cut to 16 bits */
};

/* Sets the reading options of the loads and previews that start afterwards
 * (a load in progress keeps its own). Result: the options before, or -1 for
 * a value with an unknown bit, which changes nothing. */
QLN_API int32_t QLN_CALL QLN_SetReadOptions(int32_t options);

/* ---- Laser output ------------------------------------------------------ */

/* DACs (laser scanner interfaces) are reached over the network: Ether Dream
 * ("etherdream://HOST[:PORT]", TCP 7765), IDN, the ILDA Digital Network
 * ("idn://HOST[:PORT][?mode=wave]", UDP 7255) and LaserCube
 * ("lasercube://HOST[:PORT]", UDP 45457, its command port, with 45456 and
 * 45458 beside it); and over USB: Helios ("helios://" the first plugged
 * in, "helios://N" the N-th from 0, "helios://NAME" the one that reports
 * that name), in a library built with USB. Up to four are open at once, numbered
 * 0..3. Every export may be called from any thread; a play runs on its
 * caller's thread, and QLN_StopDac or QLN_CloseDac from another ends it.
 * The DACs have a lock of their own: no DAC export waits for the movie
 * table, nor a movie export for a DAC. Failures of QLN_FindDacs,
 * QLN_FindDacsAt, QLN_OpenDac, QLN_SetDacSetting and QLN_PlayOnDac are said
 * in words by QLN_GetLastError on the calling thread. */

/* Listens for DACs on the network for `milliseconds` (Ether Dream's
 * broadcasts, answers to an IDN scan sent to the broadcast address of every
 * IPv4 interface, and to this machine itself), holding up the calling
 * thread that long: how many were found, or -1. */
QLN_API int32_t QLN_CALL QLN_FindDacs(int32_t milliseconds);
/* The address of found DAC `index` of the calling thread's last
 * QLN_FindDacs ("etherdream://192.168.1.20:7765"), or null. Library-owned,
 * valid until that thread's next QLN_FindDacs or QLN_FindDacsAt. */
QLN_API const char *QLN_CALL QLN_GetFoundDac(int32_t index);
/* The name found DAC `index` gives itself ("Laser room" for an IDN unit, the
 * hardware address "02:51:4C:4E:00:01" for an Ether Dream), "" when it gives
 * none, or null. Library-owned, living as QLN_GetFoundDac's text does. */
QLN_API const char *QLN_CALL QLN_GetFoundDacName(int32_t index);

/* How QLN_FindDacsAt looks through its address. */
enum {
  QLN_FIND_ON_INTERFACE = 1, /* the IPv4 address of one of this machine's interfaces: the
                                IDN scan goes to that interface's broadcast address */
  QLN_FIND_AT_ADDRESS = 2    /* a DAC's IPv4 address or host name: the IDN scan goes to
                                it alone, and only its Ether Dream broadcasts count */
};
/* As QLN_FindDacs, through `address` alone in the way `how` says; the
 * addresses found are read with QLN_GetFoundDac. QLN_DAC_UNREACHABLE for an
 * address that is none of this machine's (QLN_FIND_ON_INTERFACE) or names
 * no host, another negative code when the network cannot be used. */
QLN_API int32_t QLN_CALL QLN_FindDacsAt(const char *address, int32_t how, int32_t milliseconds);

/* Opens the DAC at `url` with the default settings: its number (0..3), or
 * QLN_DAC_UNREACHABLE for an address that names no DAC, QLN_FAILED when
 * four are open. Nothing is sent before the first play; a host name waits
 * for the system's resolver. */
QLN_API int32_t QLN_CALL QLN_OpenDac(const char *url);

/* Settings of QLN_SetDacSetting, with their units and defaults; the
 * defaults are the safe ones (full scan area, full power, dark jumps,
 * still beams blanked). They take effect with the next play. */
enum {
  QLN_DAC_POINTS_PER_SECOND = 1, /* points the DAC shows a second, 1..1000000 (an Ether
                                    Dream up to 100000); 30000 */
  QLN_DAC_FRAMES_PER_SECOND = 2, /* movie frames a second, 0..1000, frames repeated or
                                    left out to keep it; 0: each frame once, for as long
                                    as its points take; 0 */
  QLN_DAC_BLANKING = 3,          /* dark points added between frames and across dark
                                    jumps so that no move exceeds the step: 1 on, 0 off; 1 */
  QLN_DAC_BLANKING_STEP = 4,     /* the largest dark move, in DAC units (the ILDA range
                                    -32768..32767), 1..65535; 2048 */
  QLN_DAC_DWELL_BEFORE = 5,      /* dark points at the start of a dark move, 0..1000, in
                                    place of QLN_DAC_DWELL_END_US's time */
  QLN_DAC_DWELL_AFTER = 6,       /* dark points at its end, before lighting, 0..1000, in
                                    place of QLN_DAC_DWELL_START_US's time */
  QLN_DAC_COLOR_DELAY = 7,       /* points the colours lag their positions, 0..256, in
                                    place of QLN_DAC_COLOR_DELAY_US's time */
  QLN_DAC_SCALE_X = 8,           /* the scan area's size per axis in per mille of the
                                    range, -1000..1000 (negative mirrors); 1000 */
  QLN_DAC_SCALE_Y = 9,
  QLN_DAC_OFFSET_X = 10, /* its shift per axis, in DAC units, -65535..65535; 0 */
  QLN_DAC_OFFSET_Y = 11,
  QLN_DAC_POWER = 12,          /* the most power, in percent of the movie's colours, 0..100; 100 */
  QLN_DAC_GUARD = 13,          /* a lit beam that stays still too long is blanked: 1 on, 0 off; 1 */
  QLN_DAC_GUARD_RADIUS = 14,   /* how far a beam may move about a spot and count as still
                                  there, in DAC units, 1..65535; a lit point further than
                                  this from the one before it has jumped to a new spot; 512 */
  QLN_DAC_GUARD_STILL_MS = 15, /* the longest a lit beam may be still, in ms, 1..10000;
                                  the same time as QLN_DAC_GUARD_STILL_US */
  /* Times in microseconds, turned into points at the rate of the play; the
   * setting in points above and its time in microseconds here stand for the
   * same thing, and the one set last counts. */
  QLN_DAC_DWELL_END_US = 16,   /* dark time at the end of a lit stretch, before a dark move
                                  begins, 0..100000; 100 */
  QLN_DAC_DWELL_START_US = 17, /* dark time at a dark move's target, before the beam
                                  lights, 0..100000; 400 */
  QLN_DAC_COLOR_DELAY_US = 18, /* time the colours lag their positions, 0..100000, at
                                  most 256 points; 0 */
  QLN_DAC_GUARD_STILL_US = 19, /* the longest a lit beam may stay on up to five spots, or
                                  on a small figure and a few spots, 100..10000000; 10000 */
  QLN_DAC_GUARD_EXTENT = 20    /* lit points that stay within a box this wide on both axes
                                  count as still, in DAC units, 0..65535; 1024 */
};
/* QLN_OK, or QLN_FAILED for a DAC that is not open, a setting not above,
 * or a value out of its range or beyond what the DAC's kind takes (an Ether
 * Dream shows at most 100000 points a second, a Helios 7 to 65535; a
 * LaserCube says its fastest as it is played on); nothing changes then, and
 * QLN_GetLastError says why. */
QLN_API int32_t QLN_CALL QLN_SetDacSetting(int32_t dac, int32_t setting, int32_t value);

/* Plays frames `first` to `last` (-1: to the end; a `last` beyond the
 * movie's frames is its last) of the movie in `slot` on the DAC, `loops`
 * times (0: until stopped), on the calling thread, and returns when they are
 * played or the play is stopped: QLN_OK, QLN_FAILED (no such DAC or movie, a
 * `first` beyond the movie's frames, the DAC already playing, the movie
 * deleted while it played) or one of the QLN_DAC_ codes. However it ends,
 * the DAC is left dark: the last points sent are dark ones where the beam
 * was, and the DAC is stopped while they play. */
QLN_API int32_t QLN_CALL QLN_PlayOnDac(int32_t dac, int32_t slot, int32_t first, int32_t last, int32_t loops);
/* Ends the DAC's play from any thread: the output is blanked at once and
 * the DAC stopped. False when the DAC is not open. */
QLN_API QLN_BOOL QLN_CALL QLN_StopDac(int32_t dac);

/* Figures of QLN_GetDacStatus. */
enum {
  QLN_DAC_STATE = 1,           /* 0 open, 1 playing */
  QLN_DAC_POINTS_SENT = 2,     /* points sent by the play (the last one when none
                                  runs), up to 2147483647 */
  QLN_DAC_FRAMES_SENT = 3,     /* frames sent likewise */
  QLN_DAC_BUFFER_FULLNESS = 4, /* points in the DAC's buffer as it last said */
  QLN_DAC_UNDERRUNS = 5,       /* times the DAC ran out of points while it played */
  QLN_DAC_REFUSALS = 6         /* commands the DAC refused while it played */
};
/* The figure, or -1 for a DAC that is not open or a figure not above. */
QLN_API int32_t QLN_CALL QLN_GetDacStatus(int32_t dac, int32_t figure);

/* Closes the DAC, from any thread; a play on it is asked to end and returns
 * on its own thread. Returns at once. False when it is not open. */
QLN_API QLN_BOOL QLN_CALL QLN_CloseDac(int32_t dac);

#endif /* QUILLON_H */
