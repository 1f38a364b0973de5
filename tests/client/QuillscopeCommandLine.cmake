# SPDX-License-Identifier: MIT
cmake_minimum_required(VERSION 3.25)
# Quillscope --help and --version answer on standard output and end: no
# window is opened, which would keep the program running past the time
# limit.
#   cmake -DQUILLSCOPE=... -DVERSION=... -P QuillscopeCommandLine.cmake
set(failures "")

# expect(OPTION TEXT): Quillscope OPTION exits 0 within 20 s, TEXT on standard output.
function(expect option text)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${QUILLSCOPE} ${option}
    TIMEOUT 20 RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${out}" "${text}" at)
  if(NOT result EQUAL 0 OR at EQUAL -1)
    set(failures "${failures}${option}: exit ${result}, printed: ${out}, said: ${err}\n" PARENT_SCOPE)
  endif()
endfunction()

expect(--help "usage: Quillscope [MOVIE]\n")
expect(--version "Quillscope ${VERSION} (Qt ")

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
