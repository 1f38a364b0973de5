# SPDX-License-Identifier: MIT
# Install rules: the library, its header, a CMake package and a pkg-config
# file, so that other programs build against an installed Quillon.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

#
# Each file belongs to one component, and the components are the Debian
# packages (cmake/QuillonPackaging.cmake): runtime holds what a program
# needs to run, development what it needs to be built.
install(TARGETS Quillon EXPORT QuillonTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(EXPORT QuillonTargets NAMESPACE Quillon:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Quillon
  COMPONENT development)

set(config_dir ${PROJECT_BINARY_DIR}/package)
file(WRITE ${config_dir}/QuillonConfig.cmake
  "include(\"\${CMAKE_CURRENT_LIST_DIR}/QuillonTargets.cmake\")\n")
write_basic_package_version_file(${config_dir}/QuillonConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${config_dir}/QuillonConfig.cmake ${config_dir}/QuillonConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Quillon COMPONENT development)

# The prefix is found from where the file lies, so an installed tree can be moved.
file(RELATIVE_PATH QLN_PC_PREFIX_FROM_PCFILEDIR "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" QLN_PC_PREFIX_FROM_PCFILEDIR "${QLN_PC_PREFIX_FROM_PCFILEDIR}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/quillon.pc.in ${config_dir}/quillon.pc @ONLY)
install(FILES ${config_dir}/quillon.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# Installed programs find the library from where they lie, so an install
# into any prefix runs without LD_LIBRARY_PATH.
file(RELATIVE_PATH QLN_LIBDIR_FROM_BINDIR "/${CMAKE_INSTALL_BINDIR}" "/${CMAKE_INSTALL_LIBDIR}")
set(QLN_PROGRAM_INSTALL_RPATH "$ORIGIN/${QLN_LIBDIR_FROM_BINDIR}")
