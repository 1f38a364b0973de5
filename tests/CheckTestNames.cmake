# SPDX-License-Identifier: MIT
cmake_minimum_required(VERSION 3.25)
# Fails when a test program lists a case, or ctest a test, by a parameter's
# raw bytes, as GoogleTest prints a value it has no printer for.
#   cmake "-DPROGRAMS=a;b" -DCTEST=ctest -DBUILD=<build folder> -P CheckTestNames.cmake
set(problems "")
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ${program} --gtest_list_tests
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status EQUAL 0)
    string(APPEND problems "  ${program} --gtest_list_tests failed (${status}): ${errors}\n")
    continue()
  endif()
  string(REGEX MATCHALL "[^\n]*-byte object[^\n]*" raw "${listing}")
  foreach(line IN LISTS raw)
    get_filename_component(name ${program} NAME)
    string(APPEND problems "  ${name}: ${line}\n")
  endforeach()
endforeach()

execute_process(COMMAND ${CTEST} -N --test-dir ${BUILD}
  OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  string(APPEND problems "  ctest -N failed (${status})\n")
endif()
string(REGEX MATCHALL "[^\n]*-byte object[^\n]*" raw "${listing}")
foreach(line IN LISTS raw)
  string(APPEND problems "  ctest -N: ${line}\n")
endforeach()

if(problems)
  message(FATAL_ERROR "Tests named by raw bytes; give the parameter a PrintTo or the suite a name generator:\n"
                      "${problems}")
endif()
list(LENGTH PROGRAMS count)
message(STATUS "${count} test programs list every case by a readable name")
