# SPDX-License-Identifier: MIT
cmake_minimum_required(VERSION 3.25)
# Reads the PE header and the imports of a Windows binary with objdump and
# fails unless the Windows version the header claims, as operating system
# and as subsystem, is at least the one its imports need. A binary that
# claims less loads on an older Windows only to fail there with a missing
# entry point, where the right header gets Windows' own refusal.
#   cmake -DOBJDUMP=... -DBINARY=Quillon.dll -P CheckWindowsVersion.cmake

# Functions that Windows gained after NT 4.0, each with the version that
# brought it: those the static C++ and thread runtimes are known to reach for.
set(newer_functions
  GetTickCount64=6.0
  InitializeConditionVariable=6.0
  SleepConditionVariableCS=6.0
  SleepConditionVariableSRW=6.0
  WakeConditionVariable=6.0
  WakeAllConditionVariable=6.0
  InitializeSRWLock=6.0
  AcquireSRWLockExclusive=6.0
  ReleaseSRWLockExclusive=6.0
  InitOnceExecuteOnce=6.0
  TryAcquireSRWLockExclusive=6.1
  GetSystemTimePreciseAsFileTime=6.2
  SetThreadDescription=10.0)

execute_process(COMMAND ${OBJDUMP} -p ${BINARY} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${BINARY} failed: ${status}")
endif()

# The version a header field pair claims, such as 6.0 from
# MajorOSystemVersion and MinorOSystemVersion.
function(claimed_version field result)
  if(NOT dump MATCHES "\nMajor${field}Version\t+([0-9]+)\n")
    message(FATAL_ERROR "${BINARY}: no Major${field}Version in its header")
  endif()
  set(major ${CMAKE_MATCH_1})
  if(NOT dump MATCHES "\nMinor${field}Version\t+([0-9]+)\n")
    message(FATAL_ERROR "${BINARY}: no Minor${field}Version in its header")
  endif()
  set(${result} "${major}.${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
claimed_version(OSystem claimed_OSystem)
claimed_version(Subsystem claimed_Subsystem)

# Import lines read "<address> <hint> <name>" under each "DLL Name:".
string(REGEX MATCHALL "\n\t[0-9a-f]+\t +[0-9]+  [A-Za-z0-9_]+" import_lines "${dump}")
if(NOT import_lines)
  message(FATAL_ERROR "${BINARY}: no imported function found in its import tables")
endif()
set(imported "")
foreach(line IN LISTS import_lines)
  string(REGEX REPLACE ".*  " "" name "${line}")
  list(APPEND imported ${name})
endforeach()

set(newer_imports "")
set(problems "")
foreach(entry IN LISTS newer_functions)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 function)
  list(GET pair 1 needed)
  if(NOT function IN_LIST imported)
    continue()
  endif()
  list(APPEND newer_imports "${function} (${needed})")
  foreach(field IN ITEMS OSystem Subsystem)
    if(claimed_${field} VERSION_LESS needed)
      string(APPEND problems
        "imports ${function}, which needs Windows ${needed}, but Major/Minor${field}Version say ${claimed_${field}}\n")
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "The Windows version of ${BINARY}:\n${problems}")
endif()
if(NOT newer_imports)
  set(newer_imports "none")
endif()
list(JOIN newer_imports ", " newer_names)
message(STATUS "claims operating system ${claimed_OSystem} and subsystem ${claimed_Subsystem}; "
               "imports newer than NT 4.0: ${newer_names}")
