# SPDX-License-Identifier: MIT
# Debian packages from the build (`cpack -G DEB` in the build folder), split
# the way Debian splits a C library: one package per install component.
#   libquillon1     runtime      the shared library, by its soname
#   libquillon-dev  development  header, .so link, CMake package, pkg-config file
#   quillon-tools   tools        the quillon command and Quillscope
#   python3-quillon python       the Python package
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VENDOR "Quillon developers")
set(CPACK_PACKAGE_CONTACT "Quillon developers <quillon@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reads ILDA and ZPM laser movies and hands out their points")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps finds the library the programs link against in the build
# folder; the runtime package's shlibs file names the package it comes in.
get_target_property(qln_library_build_dir Quillon BINARY_DIR)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${qln_library_build_dir})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(qln_runtime_package "libquillon${PROJECT_VERSION_MAJOR}")
set(qln_exact_runtime "${qln_runtime_package} (= ${PROJECT_VERSION})")

set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${qln_runtime_package})
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "Reads ILDA and ZPM laser movies: the shared library")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libquillon-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS ${qln_exact_runtime})
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "Reads ILDA and ZPM laser movies: header and build files")

if(QLN_BUILD_TOOLS OR QLN_BUILD_CLIENT)
  list(APPEND CPACK_COMPONENTS_ALL tools)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME quillon-tools)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION graphics)
  # Quillscope loads the library at run time, which shlibdeps cannot see.
  set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS ${qln_exact_runtime})
  set(CPACK_COMPONENT_TOOLS_DESCRIPTION "Reads ILDA and ZPM laser movies: the quillon command and Quillscope")
endif()

list(APPEND CPACK_COMPONENTS_ALL python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-quillon)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
# It loads the library by ctypes, which shlibdeps cannot see.
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3, ${qln_exact_runtime}")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS OFF)
set(CPACK_COMPONENT_PYTHON_DESCRIPTION "Reads ILDA and ZPM laser movies: the Python package")

# Every package carries the licence as its copyright file and the changelog
# as Debian keeps it, compressed without a time stamp.
set(qln_changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${qln_changelog}
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/CHANGELOG.md > ${qln_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  COMMENT "Compressing the changelog for the packages")
add_custom_target(quillon_changelog ALL DEPENDS ${qln_changelog})
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
    RENAME copyright COMPONENT ${component})
  install(FILES ${qln_changelog} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()

include(CPack)
