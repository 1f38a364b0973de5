# SPDX-License-Identifier: MIT
# Debian packages from a build configured with QLN_DEBIAN_PACKAGES
# (`cpack -G DEB` in the build folder), split the way Debian splits a C
# library: one package per install component.
#   libquillon1     runtime      the shared library, by its soname, and the udev rule of the Helios DACs
#   libquillon-dev  development  header, .so link, CMake package, pkg-config file
#   quillon-tools   tools        the quillon command
#   quillscope      quillscope   the Qt window, its menu entry and icon
#   python3-quillon python       the Python package
# Each package with programs in it has a -dbgsym companion (.ddeb) that
# holds their debug information. The library and its development files can
# be installed for several architectures at once (Multi-Arch: same): what
# they hold outside the multiarch folder is the same for every one of them,
# the Debian changelog's date included.
if(NOT QLN_DEBIAN_PACKAGES)
  # A plain build lays its files out for any prefix, which is not where a
  # Debian package puts them: cpack says so instead of packing them.
  file(WRITE ${PROJECT_BINARY_DIR}/CPackConfig.cmake
    "message(FATAL_ERROR \"Debian packages come from a build configured with -DQLN_DEBIAN_PACKAGES=ON "
    "(see README, Installing); this one keeps the plain layout\")\n")
  return()
endif()

set(QLN_PACKAGE_CONTACT "Quillon developers <developers@quillon.dev>" CACHE STRING
  "The packages' maintainer, as Debian's Maintainer field writes it: Name <address>")
set(QLN_PACKAGE_HOMEPAGE "https://quillon.dev" CACHE STRING "The packages' Homepage field")
set(QLN_PACKAGE_RELEASE 1 CACHE STRING "The Debian revision of the packages (the 1 of 1.0.3-1)")

set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VENDOR "Quillon developers")
set(CPACK_PACKAGE_CONTACT ${QLN_PACKAGE_CONTACT})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QLN_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SOURCE quillon)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QLN_PACKAGE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs and the library go stripped; what a debugger needs goes into
# the -dbgsym packages, found again by build id.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# dpkg-shlibdeps finds the library the programs link against in the build
# folder; the runtime package's shlibs file names the package it comes in.
get_target_property(qln_library_build_dir Quillon BINARY_DIR)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${qln_library_build_dir})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(qln_package_version "${PROJECT_VERSION}-${QLN_PACKAGE_RELEASE}")
set(qln_runtime_package "libquillon${PROJECT_VERSION_MAJOR}")
set(qln_exact_runtime "${qln_runtime_package} (= ${qln_package_version})")
set(qln_about "Quillon reads laser-show movies - ILDA Image Data Transfer Format files
(.ild) and its own compact ZPM format (.zpm) - keeps up to five of them in
numbered slots and hands out their points one at a time, to programs that
drive laser scanners or draw previews. It plays movies on Ether Dream, IDN
and LaserCube laser DACs over the network and on Helios DACs over USB.")

set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${qln_runtime_package})
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "laser-show movie library (ILDA and ZPM)
${qln_about}
.
This package holds the shared library.")
# The loader's cache is brought up to date once, by dpkg's trigger, after
# every package of a run is unpacked, rather than by a script of each.
set(qln_debian_dir ${PROJECT_BINARY_DIR}/debian)
file(WRITE ${qln_debian_dir}/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${qln_debian_dir}/triggers)
# A library that plays to Helios DACs over USB brings the udev rule that
# lets the user at the seat open them (libusb-1.0-0, which shlibdeps finds,
# comes with it).
if(TARGET PkgConfig::QLN_LIBUSB)
  install(FILES ${PROJECT_SOURCE_DIR}/library/output/helios/60-quillon-helios.rules
    DESTINATION lib/udev/rules.d COMPONENT runtime)
endif()
# CPack adds maintainer scripts that call ldconfig to every package with a
# library in /usr/lib, whatever else it is given: they are taken out again
# once the packages are made, and the -dbgsym packages are mended then too.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/QuillonDebianPostBuild.cmake)
set(CPACK_QLN_LDCONFIG_TRIGGERED_PACKAGE ${qln_runtime_package})
# CPack writes no Multi-Arch field; the post-build script adds it.
set(CPACK_QLN_MULTIARCH_SAME_PACKAGES ${qln_runtime_package} libquillon-dev)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libquillon-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS ${qln_exact_runtime})
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "laser-show movie library (ILDA and ZPM) - development files
${qln_about}
.
This package holds what a C or C++ program needs to be built against the
library: the headers quillon.h and quillon.hpp, the link to the library,
the CMake package (find_package(Quillon)) and the pkg-config file.")

if(QLN_BUILD_TOOLS)
  list(APPEND CPACK_COMPONENTS_ALL tools)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME quillon-tools)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION graphics)
  # Built from the same sources, it may use any export of this very version.
  set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS ${qln_exact_runtime})
  set(CPACK_DEBIAN_TOOLS_DESCRIPTION "command-line tool for ILDA and ZPM laser-show movies
${qln_about}
.
This package holds the quillon command, which shows a movie's summary and
points, converts between ILDA and ZPM, draws frames as SVG or PNG, finds
DACs on the network and plays movies on them, and emulates a DAC.")
endif()

if(QLN_BUILD_CLIENT)
  list(APPEND CPACK_COMPONENTS_ALL quillscope)
  set(CPACK_DEBIAN_QUILLSCOPE_PACKAGE_NAME quillscope)
  set(CPACK_DEBIAN_QUILLSCOPE_PACKAGE_SECTION graphics)
  # Quillscope loads the library at run time, which shlibdeps cannot see.
  set(CPACK_DEBIAN_QUILLSCOPE_PACKAGE_DEPENDS ${qln_exact_runtime})
  set(CPACK_DEBIAN_QUILLSCOPE_DESCRIPTION "viewer for ILDA and ZPM laser-show movies
${qln_about}
.
This package holds Quillscope, a Qt window that draws and plays a movie,
saves frames as PNG or SVG, plays movies on laser DACs, and lets the
library's functions be tried by hand.")
endif()

list(APPEND CPACK_COMPONENTS_ALL python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-quillon)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
# The oldest Python the package runs on is the one its pyproject.toml asks for.
file(READ ${PROJECT_SOURCE_DIR}/python/pyproject.toml qln_pyproject)
if(NOT qln_pyproject MATCHES "requires-python *= *\">= *([0-9]+\\.[0-9]+)")
  message(FATAL_ERROR "python/pyproject.toml names no oldest Python (requires-python = \">=3.N\"), "
    "which python3-quillon depends on")
endif()
set(qln_oldest_python ${CMAKE_MATCH_1})
# It loads the library by ctypes, which shlibdeps cannot see; an
# architecture-independent package cannot pin one build of it exactly. The
# library it loads is of the machine's own architecture, and so must the
# Python be that loads it (python3, not python3:any).
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
  "python3 (>= ${qln_oldest_python}), ${qln_runtime_package} (>= ${qln_package_version})")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS OFF)
# Its modules are byte-compiled once installed, for each Python 3 the
# machine has, and the compiled files are taken away before the modules
# are, as dh_python3 has Debian's Python packages do: py3compile and
# py3clean (python3-minimal) find the modules in dpkg's list of the
# package's files, so nothing of it is left after a purge. Depending on
# python3, the package never lacks them but when python3 is broken; then
# the scripts leave the compiled files rather than fail the removal.
set(qln_python_scripts ${qln_debian_dir}/python)
file(WRITE ${qln_python_scripts}/postinst "#!/bin/sh\nset -e\n"
  "if command -v py3compile >/dev/null 2>&1; then\n"
  "  py3compile -p ${CPACK_DEBIAN_PYTHON_PACKAGE_NAME}\n"
  "fi\n")
file(WRITE ${qln_python_scripts}/prerm "#!/bin/sh\nset -e\n"
  "if command -v py3clean >/dev/null 2>&1; then\n"
  "  py3clean -p ${CPACK_DEBIAN_PYTHON_PACKAGE_NAME}\n"
  "fi\n")
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA ${qln_python_scripts}/postinst ${qln_python_scripts}/prerm)
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "laser-show movie library (ILDA and ZPM) - Python 3 binding
${qln_about}
.
This package holds the Python 3 module quillon, which binds the library
through ctypes.")

# Every package carries the licence as its copyright file, the project's
# changelog as its upstream changelog and a Debian changelog of the
# packaging, both compressed without a time stamp as Debian keeps them. The
# Debian changelog is dated by the release's heading in CHANGELOG.md (or by
# SOURCE_DATE_EPOCH, as reproducible builds set it), never by the build's
# clock: two architectures' builds of one release must hold the same file.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP qln_package_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
else()
  file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md qln_release_heading
    REGEX "^## \\[${PROJECT_VERSION}\\] - [0-9]+-[0-9]+-[0-9]+$")
  if(NOT qln_release_heading MATCHES "([0-9]+-[0-9]+-[0-9]+)$")
    message(FATAL_ERROR "CHANGELOG.md has no heading \"## [${PROJECT_VERSION}] - YYYY-MM-DD\" "
      "to date the Debian changelog by; write it, or set SOURCE_DATE_EPOCH")
  endif()
  execute_process(COMMAND date -u -R -d ${CMAKE_MATCH_1}
    OUTPUT_VARIABLE qln_package_date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
file(WRITE ${qln_debian_dir}/changelog.Debian
  "quillon (${qln_package_version}) unstable; urgency=medium\n\n"
  "  * Packages of the Quillon ${PROJECT_VERSION} release, made by CMake; what\n"
  "    changed in Quillon itself is in changelog.gz.\n\n"
  " -- ${QLN_PACKAGE_CONTACT}  ${qln_package_date}\n")
set(qln_changelog ${qln_debian_dir}/changelog.gz)
set(qln_debian_changelog ${qln_debian_dir}/changelog.Debian.gz)
add_custom_command(OUTPUT ${qln_changelog} ${qln_debian_changelog}
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/CHANGELOG.md > ${qln_changelog}
  COMMAND gzip -9n -c ${qln_debian_dir}/changelog.Debian > ${qln_debian_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${qln_debian_dir}/changelog.Debian
  COMMENT "Compressing the changelogs for the packages")
add_custom_target(quillon_changelog ALL DEPENDS ${qln_changelog} ${qln_debian_changelog})
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
    RENAME copyright COMPONENT ${component})
  install(FILES ${qln_changelog} ${qln_debian_changelog} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
    COMPONENT ${component})
endforeach()

include(CPack)
