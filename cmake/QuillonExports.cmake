# SPDX-License-Identifier: MIT
# The export table (library/interface/exports.table) is the one list of the
# library's exports; this module reads it and makes from it every other list
# of them. It serves the configure (qln_export_from_table) and scripts run
# with cmake -P that check a built library (qln_read_export_table).

# qln_read_export_table(TABLE PREFIX) sets, one element per export in ordinal
# order: PREFIX_NAMES, PREFIX_ORDINALS, PREFIX_RESULTS, PREFIX_PARAMETERS
# (the types joined by ", ", or "void"), PREFIX_ORIGINS, PREFIX_DECLARED_BYTES
# (the bytes of the declared arguments, which name the stdcall symbol) and
# PREFIX_STACK_BYTES (what the export removes, a hidden result pointer
# included). A line that breaks the table's rules stops with an error.
function(qln_read_export_table table prefix)
  # Types that fill one 32-bit stack word on 32-bit Windows, besides pointers.
  set(word_types int32_t QLN_MessageHandler)
  # Results that come back in a register; a MoviePoint comes back through a
  # hidden pointer to the caller's storage, passed ahead of the arguments.
  set(register_results void int32_t QLN_BOOL)
  file(STRINGS ${table} lines)
  set(names "")
  set(ordinals "")
  set(results "")
  set(parameter_lists "")
  set(origins "")
  set(declared_bytes "")
  set(stack_bytes "")
  set(added_seen FALSE)
  set(last_ordinal 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    if(NOT line MATCHES "^ *([0-9]+) *\\| *(QLN_[A-Za-z0-9_]+) *\\| *([^|]*[^| ]) *\\| *([^|]*[^| ]) *\\| *([a-z]+) *$")
      message(FATAL_ERROR "${table}: not an export line: ${line}")
    endif()
    set(ordinal ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    set(result "${CMAKE_MATCH_3}")
    set(parameters "${CMAKE_MATCH_4}")
    set(origin ${CMAKE_MATCH_5})

    # Ordinals rise; one may stay free while the export that takes it is
    # made on another branch, and Windows callers bind by the ordinal alone.
    if(ordinal LESS_EQUAL last_ordinal)
      message(FATAL_ERROR "${table}: ${name} has ordinal ${ordinal}, not above the ${last_ordinal} before it")
    endif()
    set(last_ordinal ${ordinal})
    if(name IN_LIST names)
      message(FATAL_ERROR "${table}: ${name} is listed twice")
    endif()
    if(origin STREQUAL "added")
      set(added_seen TRUE)
    elseif(NOT origin STREQUAL "original")
      message(FATAL_ERROR "${table}: ${name} has origin ${origin}, neither original nor added")
    elseif(added_seen)
      message(FATAL_ERROR "${table}: the original ${name} comes after an added export")
    endif()

    set(bytes 0)
    if(NOT parameters STREQUAL "void")
      string(REPLACE "," ";" types "${parameters}")
      foreach(type IN LISTS types)
        string(STRIP "${type}" type)
        if(NOT type MATCHES "\\*$" AND NOT type IN_LIST word_types)
          message(FATAL_ERROR "${table}: ${name} has a parameter of type ${type}, whose size on the 32-bit "
                              "Windows stack cmake/QuillonExports.cmake does not know")
        endif()
        math(EXPR bytes "${bytes} + 4")
      endforeach()
    endif()
    set(removed ${bytes})
    if(result STREQUAL "MoviePoint")
      math(EXPR removed "${bytes} + 4")
    elseif(NOT result MATCHES "\\*$" AND NOT result IN_LIST register_results)
      message(FATAL_ERROR "${table}: ${name} returns a ${result}, which cmake/QuillonExports.cmake "
                          "does not know how 32-bit Windows returns")
    endif()

    list(APPEND names ${name})
    list(APPEND ordinals ${ordinal})
    list(APPEND results "${result}")
    list(APPEND parameter_lists "${parameters}")
    list(APPEND origins ${origin})
    list(APPEND declared_bytes ${bytes})
    list(APPEND stack_bytes ${removed})
  endforeach()
  set(${prefix}_NAMES "${names}" PARENT_SCOPE)
  set(${prefix}_ORDINALS "${ordinals}" PARENT_SCOPE)
  set(${prefix}_RESULTS "${results}" PARENT_SCOPE)
  set(${prefix}_PARAMETERS "${parameter_lists}" PARENT_SCOPE)
  set(${prefix}_ORIGINS "${origins}" PARENT_SCOPE)
  set(${prefix}_DECLARED_BYTES "${declared_bytes}" PARENT_SCOPE)
  set(${prefix}_STACK_BYTES "${stack_bytes}" PARENT_SCOPE)
endfunction()

# Rewritten only when the content changes, so that configuring again does not
# rebuild or relink what depends on the file.
function(_qln_write_if_changed path content)
  file(WRITE ${path}.new "${content}")
  configure_file(${path}.new ${path} COPYONLY)
endfunction()

# qln_export_from_table(TARGET TABLE): the shared library TARGET exports
# exactly the table's functions, undecorated and at their ordinals on
# Windows. Makes the interface target quillon_export_list, which carries
# quillon_exports.h (QLN_EXPORTS) and quillon.h, the header beside the table.
function(qln_export_from_table target table)
  get_filename_component(table ${table} ABSOLUTE)
  get_filename_component(header_dir ${table} DIRECTORY)
  set(template ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/quillon_exports.h.in)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table} ${template})
  qln_read_export_table(${table} export)

  set(QLN_EXPORT_LINES "")
  set(version_script_names "")
  set(def_exports "")
  set(import_exports "")
  list(LENGTH export_NAMES count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET export_NAMES ${i} name)
    list(GET export_ORDINALS ${i} ordinal)
    list(GET export_RESULTS ${i} result)
    list(GET export_PARAMETERS ${i} parameters)
    list(GET export_ORIGINS ${i} origin)
    list(GET export_DECLARED_BYTES ${i} declared)
    list(GET export_STACK_BYTES ${i} removed)
    string(REGEX REPLACE "^QLN_" "" short_name ${name})
    string(TOUPPER ${origin} origin)
    string(APPEND QLN_EXPORT_LINES
      "  X(${ordinal}, ${name}, ${short_name}, ${result}, (${parameters}), ${removed}, QLN_${origin}_EXPORT) \\\n")
    string(APPEND version_script_names "    ${name};\n")
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      # The compiler names a stdcall function after its declared arguments only.
      string(APPEND def_exports "  ${name} = ${name}@${declared} @${ordinal}\n")
      string(APPEND import_exports "  ${name}@${declared} @${ordinal}\n")
    else()
      # 64-bit Windows has one convention, whose names carry no decoration.
      string(APPEND def_exports "  ${name} @${ordinal}\n")
    endif()
  endforeach()

  set(generated_dir ${CMAKE_CURRENT_BINARY_DIR}/export-list)
  configure_file(${template} ${generated_dir}/quillon_exports.h @ONLY)
  add_library(quillon_export_list INTERFACE)
  target_include_directories(quillon_export_list INTERFACE ${generated_dir} ${header_dir})

  if(NOT WIN32)
    # Nothing but the listed names leaves the library, not even the template
    # instantiations the C++ runtime headers mark as visible.
    set(version_script ${CMAKE_CURRENT_BINARY_DIR}/quillon.map)
    _qln_write_if_changed(${version_script} "{\n  global:\n${version_script_names}  local:\n    *;\n};\n")
    target_link_options(${target} PRIVATE -Wl,--version-script=${version_script})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${version_script})
  else()
    # On 32-bit Windows each name maps to the stdcall symbol the compiler
    # makes of it; a byte count that disagrees with the declaration leaves
    # that symbol undefined and the link fails.
    set(def_file ${CMAKE_CURRENT_BINARY_DIR}/Quillon.def)
    _qln_write_if_changed(${def_file} "LIBRARY Quillon.dll\nEXPORTS\n${def_exports}")
    target_sources(${target} PRIVATE ${def_file})
    if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
      # The linker's import library names the undecorated symbols callers use.
      return()
    endif()
    set(import_def_file ${CMAKE_CURRENT_BINARY_DIR}/Quillon-imports.def)
    _qln_write_if_changed(${import_def_file} "LIBRARY Quillon.dll\nEXPORTS\n${import_exports}")
    # The linker's import library would name the undecorated symbols, which no
    # caller compiled with quillon.h refers to: it asks for the stdcall ones.
    # This one maps those to the undecorated exports.
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_DLLTOOL} --kill-at --input-def ${import_def_file} --dllname Quillon.dll
              --output-lib $<TARGET_LINKER_FILE:${target}>
      COMMENT "Making the import library of Quillon.dll for stdcall callers"
      VERBATIM)
  endif()
endfunction()
