# SPDX-License-Identifier: MIT
# The layout of a build that makes Debian packages: the library and its
# build files in the multiarch folder (lib/x86_64-linux-gnu below /usr),
# where the loader, pkg-config and CMake of every architecture look, also
# when cross-compiling, built with Debian's hardened flags
# (QuillonDebianBuildFlags.cmake). Without the option an install keeps the
# plain GNU layout below whatever prefix it is given, built with the flags
# it is given alone.
option(QLN_DEBIAN_PACKAGES
  "Lay the install out as Debian does (library in lib/<multiarch>) and make `cpack -G DEB` packages" OFF)
if(NOT QLN_DEBIAN_PACKAGES)
  return()
endif()
if(WIN32)
  message(FATAL_ERROR "QLN_DEBIAN_PACKAGES: Debian packages are made by Linux builds only")
endif()
# The compiler's own target, as Debian's compilers report it: right for a
# cross compiler too, where the build machine's dpkg would name itself.
if(NOT CMAKE_LIBRARY_ARCHITECTURE)
  message(FATAL_ERROR "QLN_DEBIAN_PACKAGES: the compiler names no multiarch folder "
    "(CMAKE_LIBRARY_ARCHITECTURE is empty); build with Debian's compiler, or give -DCMAKE_LIBRARY_ARCHITECTURE=")
endif()
set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE})
include(QuillonDebianBuildFlags)
