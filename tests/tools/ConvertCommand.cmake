# SPDX-License-Identifier: MIT
cmake_minimum_required(VERSION 3.25)
# quillon convert: the output's suffix (in any case) chooses ZPM or ILDA,
# --format the ILDA format, and each failure of the file writer is told in
# words.
#   cmake -DQUILLON=... -DSAMPLES=... -DWORK=... -P ConvertCommand.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/folder.zpm)
file(WRITE ${WORK}/locked.zpm "old")
file(CHMOD ${WORK}/locked.zpm PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)

set(failures "")

# expect(NAME EXIT CODE  OUTPUT TEXT  ARGS ...): runs quillon convert ARGS.
function(expect name code text)
  execute_process(COMMAND ${QUILLON} convert ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL code OR NOT "${out}${err}" MATCHES "${text}")
    set(failures "${failures}${name}: exit ${result}, said: ${out}${err}\n" PARENT_SCOPE)
  endif()
endfunction()

# The first bytes of a file, in hex.
function(head file count variable)
  file(READ ${file} bytes LIMIT ${count} HEX)
  set(${variable} ${bytes} PARENT_SCOPE)
endfunction()

expect("ILDA by an upper-case suffix" 0 "written" ${SAMPLES}/star.zpm ${WORK}/star.ILD)
head(${WORK}/star.ILD 8 bytes)
if(NOT bytes STREQUAL "494c444100000004")
  string(APPEND failures "a ZPM movie keeps its colours in format 4 by default, not: ${bytes}\n")
endif()
expect("--format before the paths" 0 "written" --format 1 ${SAMPLES}/spiral-3d.ild ${WORK}/flat.ilda)
head(${WORK}/flat.ilda 8 bytes)
if(NOT bytes STREQUAL "494c444100000001")
  string(APPEND failures "--format 1 writes format 1, not: ${bytes}\n")
endif()
expect("ZPM by a mixed-case suffix" 0 "written" ${SAMPLES}/spiral-3d.ild ${WORK}/copy.Zpm)
head(${WORK}/copy.Zpm 2 bytes)
if(NOT bytes STREQUAL "4d43")
  string(APPEND failures "a .Zpm output is a ZPM file, not: ${bytes}\n")
endif()

expect("--format=5 after the paths" 0 "written" ${SAMPLES}/spiral-3d.ild ${WORK}/colour.ild --format=5)
head(${WORK}/colour.ild 8 bytes)
if(NOT bytes STREQUAL "494c444100000005")
  string(APPEND failures "--format=5 writes format 5, not: ${bytes}\n")
endif()

expect("a format ILDA files do not hold" 2 "--format takes 0, 1, 4 or 5, not 2\nusage"
  ${SAMPLES}/star.zpm ${WORK}/x.ild --format 2)
expect("a format for a ZPM file" 2 "--format is for ILDA files, not .*x.zpm\nusage"
  ${SAMPLES}/star.zpm ${WORK}/x.zpm --format 0)
expect("an unknown suffix" 2 "cannot tell the file format of .*x.txt: use .zpm, .ild or .ilda\nusage"
  ${SAMPLES}/star.zpm ${WORK}/x.txt)
expect("a missing folder" 1 "no such folder" ${SAMPLES}/star.zpm ${WORK}/none/x.zpm)
expect("a folder at the path" 1 "not a regular file" ${SAMPLES}/star.zpm ${WORK}/folder.zpm)
expect("a read-only file" 1 "read-only" ${SAMPLES}/star.zpm ${WORK}/locked.zpm)
file(READ ${WORK}/locked.zpm kept)
if(NOT kept STREQUAL "old")
  string(APPEND failures "the read-only file was changed\n")
endif()
expect("a movie that cannot be read" 1 "cannot load .*no such file" ${WORK}/missing.ild ${WORK}/x.zpm)

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
