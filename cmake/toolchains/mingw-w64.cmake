# SPDX-License-Identifier: MIT
# What the 32-bit and the 64-bit Windows cross builds share, with Debian's
# mingw-w64; the including toolchain sets mingw_triplet first. The
# posix-threads compilers are the ones whose C++ runtime has std::mutex and
# std::thread.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C, C++ and thread runtimes are linked in, so that the DLL and the
# programs need nothing beyond the DLLs every Windows installation has. The
# thread runtime calls GetTickCount64, which Windows has since Vista (6.0):
# the headers claim that version, so that an older Windows refuses the files
# plainly instead of failing on a missing entry point as it loads them.
set(qln_windows_version
  "-Wl,--major-os-version,6,--minor-os-version,0,--major-subsystem-version,6,--minor-subsystem-version,0")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static ${qln_windows_version}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static ${qln_windows_version}")
