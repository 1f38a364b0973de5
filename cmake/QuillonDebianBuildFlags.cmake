# SPDX-License-Identifier: MIT
# The compiler and linker flags of a build that makes Debian packages:
# those dpkg-buildflags gives, hardened in full (bind now, fortified
# functions, stack protector, relro, PIE) as a Debian maintainer builds, so
# that the README's three commands make the packages Debian would. Included
# by QuillonDebianLayout.cmake, before any target exists.
#
# The flags a user gives (CMAKE_<LANG>_FLAGS and CMAKE_*_LINKER_FLAGS, on
# the command line or through CFLAGS, CXXFLAGS and LDFLAGS as debhelper
# exports them) stay theirs and come after Debian's, so that they win where
# the two disagree (-O3 over -O2, -U_FORTIFY_SOURCE); a Debian flag that
# they or the build type's flags hold already (RelWithDebInfo's -O2 -g) is
# not given twice, and a macro that they define is not defined again by
# Debian's value. The cache keeps what the user gave:
# Debian's flags join it afresh at every configure. dpkg-buildflags itself
# is tuned as everywhere in Debian (DEB_BUILD_MAINT_OPTIONS, DEB_BUILD_OPTIONS,
# DEB_CXXFLAGS_MAINT_APPEND, ...).

find_program(QLN_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT QLN_DPKG_BUILDFLAGS)
  message(FATAL_ERROR "QLN_DEBIAN_PACKAGES: dpkg-buildflags is missing (package dpkg-dev); "
    "it gives Debian's build flags, and its dpkg-shlibdeps the packages' dependencies")
endif()

# dpkg_build_flags(KIND VARIABLE): dpkg-buildflags' flags of that kind
# (CFLAGS, CPPFLAGS, ...) as a list. Run in the source folder, which its
# -ffile-prefix-map takes out of the debug information.
function(dpkg_build_flags kind variable)
  set(hardening $ENV{DEB_BUILD_MAINT_OPTIONS})
  if(NOT DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
    set(hardening hardening=+all)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=${hardening}
                          ${QLN_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "QLN_DEBIAN_PACKAGES: dpkg-buildflags --get ${kind} failed (${status})")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${variable} ${flags} PARENT_SCOPE)
endfunction()

# The name a -D or -U flag defines or undefines, empty for other flags.
function(macro_of_flag flag variable)
  set(name "")
  if(flag MATCHES "^-[DU]([A-Za-z_][A-Za-z0-9_]*)")
    set(name ${CMAKE_MATCH_1})
  endif()
  set(${variable} "${name}" PARENT_SCOPE)
endfunction()

# join_debian_flags(VARIABLE FLAG...): the variable becomes Debian's flags
# followed by the user's value of it, less what the user's value or the
# build type's settles.
function(join_debian_flags variable)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
  separate_arguments(given UNIX_COMMAND "${${variable}} ${${variable}_${build_type}}")
  set(given_macros "")
  foreach(flag IN LISTS given)
    macro_of_flag("${flag}" name)
    list(APPEND given_macros ${name})
  endforeach()
  set(joined "")
  foreach(flag IN LISTS ARGN)
    macro_of_flag("${flag}" name)
    if(flag IN_LIST given OR (name AND name IN_LIST given_macros))
      continue()
    endif()
    list(APPEND joined "${flag}")
  endforeach()
  list(JOIN joined " " joined)
  string(STRIP "${joined} ${${variable}}" joined)
  set(${variable} "${joined}" PARENT_SCOPE)
endfunction()

dpkg_build_flags(CPPFLAGS qln_debian_cppflags)
dpkg_build_flags(CFLAGS qln_debian_cflags)
dpkg_build_flags(CXXFLAGS qln_debian_cxxflags)
dpkg_build_flags(LDFLAGS qln_debian_ldflags)
join_debian_flags(CMAKE_C_FLAGS ${qln_debian_cflags} ${qln_debian_cppflags})
join_debian_flags(CMAKE_CXX_FLAGS ${qln_debian_cxxflags} ${qln_debian_cppflags})
foreach(kind EXE SHARED MODULE)
  join_debian_flags(CMAKE_${kind}_LINKER_FLAGS ${qln_debian_ldflags})
endforeach()
message(STATUS "Debian's build flags (dpkg-buildflags): C++ ${CMAKE_CXX_FLAGS} and the build type's; "
  "linker ${CMAKE_EXE_LINKER_FLAGS}")
