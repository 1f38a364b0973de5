# Install rules: the library, its header, a CMake package and a pkg-config
# file, so that other programs build against an installed Quillon.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS Quillon EXPORT QuillonTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT QuillonTargets NAMESPACE Quillon:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Quillon)

set(config_dir ${PROJECT_BINARY_DIR}/package)
file(WRITE ${config_dir}/QuillonConfig.cmake
  "include(\"\${CMAKE_CURRENT_LIST_DIR}/QuillonTargets.cmake\")\n")
write_basic_package_version_file(${config_dir}/QuillonConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${config_dir}/QuillonConfig.cmake ${config_dir}/QuillonConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Quillon)

# The prefix is found from where the file lies, so an installed tree can be moved.
file(RELATIVE_PATH QLN_PC_PREFIX_FROM_PCFILEDIR "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" QLN_PC_PREFIX_FROM_PCFILEDIR "${QLN_PC_PREFIX_FROM_PCFILEDIR}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/quillon.pc.in ${config_dir}/quillon.pc @ONLY)
install(FILES ${config_dir}/quillon.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
