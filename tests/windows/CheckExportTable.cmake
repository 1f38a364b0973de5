# SPDX-License-Identifier: MIT
cmake_minimum_required(VERSION 3.25)
# Reads the export and import tables of the built DLL with objdump and fails
# unless it exports exactly the export table's names at their ordinals, and
# nothing else, and imports from system DLLs only.
#   cmake -DOBJDUMP=... -DLIBRARY=Quillon.dll -DEXPORT_TABLE=exports.table
#         -DCMAKE_MODULE_PATH=<source>/cmake -P CheckExportTable.cmake
set(system_dlls KERNEL32.DLL MSVCRT.DLL USER32.DLL WS2_32.DLL)

execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${LIBRARY} failed: ${status}")
endif()

set(problems "")

include(QuillonExports)
qln_read_export_table(${EXPORT_TABLE} table)
set(listed "")
foreach(ordinal name IN ZIP_LISTS table_ORDINALS table_NAMES)
  list(APPEND listed "${ordinal} ${name}")
endforeach()
list(LENGTH listed listed_count)

if(NOT dump MATCHES "Ordinal Base[ \t]+([0-9]+)")
  message(FATAL_ERROR "${LIBRARY} has no export table")
endif()
set(ordinal_base ${CMAKE_MATCH_1})

# The address table has a slot for every ordinal up to the last, those left
# free by the table included; every name is listed. An export without a
# name, or a forwarder, would show here as a count above the listed one.
list(GET table_ORDINALS -1 last_ordinal)
if(dump MATCHES "Number in:\n[ \t]*Export Address Table[ \t]+([0-9a-fA-F]+)\n[ \t]*\\[Name Pointer/Ordinal\\] Table[ \t]+([0-9a-fA-F]+)\n")
  math(EXPR address_count "0x${CMAKE_MATCH_1}")
  math(EXPR name_count "0x${CMAKE_MATCH_2}")
  math(EXPR slot_count "${last_ordinal} - ${ordinal_base} + 1")
  if(NOT address_count EQUAL slot_count OR NOT name_count EQUAL listed_count)
    string(APPEND problems
      "${address_count} addresses and ${name_count} names exported, ${listed_count} listed\n")
  endif()
else()
  string(APPEND problems "no counts of the export tables\n")
endif()

# "[Ordinal/Name Pointer] Table" lines: the name's slot in the address table
# (its ordinal less the base) and the name.
set(exported "")
if(dump MATCHES "\\[Ordinal/Name Pointer\\] Table\n(.*)")
  string(REGEX REPLACE "\n\n.*" "" name_table "${CMAKE_MATCH_1}")
  string(REPLACE "\n" ";" name_lines "${name_table}")
  foreach(line IN LISTS name_lines)
    if(line MATCHES "^[ \t]*\\[ *([0-9]+)\\] (.+)$")
      math(EXPR ordinal "${CMAKE_MATCH_1} + ${ordinal_base}")
      list(APPEND exported "${ordinal} ${CMAKE_MATCH_2}")
    else()
      string(APPEND problems "unreadable name table line: ${line}\n")
    endif()
  endforeach()
endif()

foreach(entry IN LISTS listed)
  if(NOT entry IN_LIST exported)
    string(APPEND problems "missing: ${entry}\n")
  endif()
endforeach()
foreach(entry IN LISTS exported)
  if(NOT entry IN_LIST listed)
    string(APPEND problems "not listed: ${entry}\n")
  endif()
endforeach()

string(REGEX MATCHALL "DLL Name: [^\n]+" import_lines "${dump}")
set(imports "")
foreach(import IN LISTS import_lines)
  string(REGEX REPLACE "DLL Name: " "" dll "${import}")
  list(APPEND imports ${dll})
  string(TOUPPER "${dll}" dll_upper)
  if(NOT dll_upper IN_LIST system_dlls)
    string(APPEND problems "imports from ${dll}, which Windows does not bring\n")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "The export table of ${LIBRARY}:\n${problems}")
endif()
list(LENGTH exported exported_count)
list(JOIN imports ", " import_names)
message(STATUS "${exported_count} exports at their ordinals; imports from ${import_names}")
