# SPDX-License-Identifier: MIT
# Run by cpack once the packages are made (CPACK_POST_BUILD_SCRIPTS), to
# mend what CPack writes other than Debian does; each package that needs it
# is unpacked, mended and built again.
#  - The library's package leaves the loader's cache to dpkg's ldconfig
#    trigger: the postinst and postrm that CPack adds to call ldconfig
#    themselves are taken out.
#  - A -dbgsym package gets an md5sums file of its own paths (CPack lists
#    the build machine's), debug files that are not executable, and its
#    documentation folder as a link to that of the package it serves.
#  - The packages that can be installed for several architectures at once
#    say so (Multi-Arch: same), which CPack cannot write; so do their
#    -dbgsym packages, as debhelper's do.

function(leave_ldconfig_to_the_trigger package_file tree)
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  if(NOT EXISTS ${tree}/DEBIAN/triggers)
    get_filename_component(name ${package_file} NAME)
    message(FATAL_ERROR "${name} has no ldconfig trigger, so the loader would never learn of its library")
  endif()
endfunction()

function(mend_debug_symbols tree served_package)
  file(GLOB_RECURSE debug_files LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/usr/*)
  set(sums "")
  foreach(path IN LISTS debug_files)
    file(CHMOD ${tree}/${path} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(MD5 ${tree}/${path} sum)
    string(APPEND sums "${sum}  ${path}\n")
  endforeach()
  file(WRITE ${tree}/DEBIAN/md5sums "${sums}")
  file(MAKE_DIRECTORY ${tree}/usr/share/doc)
  file(CREATE_LINK ${served_package} ${tree}/usr/share/doc/${served_package}-dbgsym SYMBOLIC)
endfunction()

function(declare_multiarch_same tree)
  file(READ ${tree}/DEBIAN/control control)
  string(STRIP "${control}" control)
  file(WRITE ${tree}/DEBIAN/control "${control}\nMulti-Arch: same\n")
endfunction()

foreach(package_file IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name ${package_file} NAME)
  string(REGEX REPLACE "_.*" "" package ${name})
  string(REGEX REPLACE "-dbgsym$" "" served_package ${package})
  list(FIND CPACK_QLN_MULTIARCH_SAME_PACKAGES ${served_package} multiarch_same)
  set(library_package OFF)
  if(package STREQUAL CPACK_QLN_LDCONFIG_TRIGGERED_PACKAGE)
    set(library_package ON)
  endif()
  if(package STREQUAL served_package AND NOT library_package AND multiarch_same EQUAL -1)
    continue()
  endif()
  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/mended-${name})
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${package_file} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  if(NOT package STREQUAL served_package)
    mend_debug_symbols(${tree} ${served_package})
  endif()
  if(library_package)
    leave_ldconfig_to_the_trigger(${package_file} ${tree})
  endif()
  if(NOT multiarch_same EQUAL -1)
    declare_multiarch_same(${tree})
  endif()
  execute_process(COMMAND dpkg-deb --root-owner-group --build ${tree} ${package_file}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
