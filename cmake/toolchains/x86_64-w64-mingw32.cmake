# SPDX-License-Identifier: MIT
# Cross build for 64-bit Windows, its programs run under 64-bit wine. Debian
# keeps that loader out of the PATH; the wine command would start the 32-bit
# one, which needs a 32-bit prefix.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(mingw_triplet x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

find_program(QLN_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CACHE)
if(QLN_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QLN_WINE64})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR wine64)
endif()
