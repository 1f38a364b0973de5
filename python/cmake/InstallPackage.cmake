# SPDX-License-Identifier: MIT
# Installs the Python package, run by `cmake --install` with the prefix it
# is given then. Set before it is included:
#   qln_source        the package's folder in the sources (quillon/ inside it)
#   qln_site_folder   where the package goes, below the prefix or absolute;
#                     empty to ask qln_python where it finds the prefix's packages
#   qln_python        the Python that answers that
#   qln_library       the installed library's folder, below the prefix or absolute,
#                     and its file name, or empty to install no pointer to it
#   qln_staging       a folder of the build for the file written here
function(qln_absolute out path)
  if(IS_ABSOLUTE "${path}")
    set(${out} "${path}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${path}" PARENT_SCOPE)
  endif()
endfunction()

if(qln_site_folder STREQUAL "")
  execute_process(COMMAND "${qln_python}" "${qln_source}/cmake/site_folder.py" "${CMAKE_INSTALL_PREFIX}"
    OUTPUT_VARIABLE qln_site_folder OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE asked)
  if(NOT asked EQUAL 0 OR qln_site_folder STREQUAL "")
    message(FATAL_ERROR "${qln_python} cannot say where it finds packages installed below ${CMAKE_INSTALL_PREFIX} "
      "(${asked}); name the folder with -DQLN_PYTHON_INSTALL_DIR= or another Python with -DQLN_PYTHON=")
  endif()
endif()
qln_absolute(package_folder "${qln_site_folder}")
file(INSTALL DESTINATION "${package_folder}" TYPE DIRECTORY FILES "${qln_source}/quillon"
  FILES_MATCHING PATTERN "*.py" PATTERN "py.typed" PATTERN "__pycache__" EXCLUDE)

# The package finds the library by its place from the package's folder, so
# that the two can be moved together, below any prefix.
if(NOT qln_library STREQUAL "")
  qln_absolute(library "${qln_library}")
  file(RELATIVE_PATH beside "${package_folder}/quillon" "${library}")
  file(WRITE "${qln_staging}/_installed.py" "# Written by the install: the library installed with the package, "
    "from the package's folder.\nLIBRARY = \"${beside}\"\n")
  file(INSTALL DESTINATION "${package_folder}/quillon" TYPE FILE FILES "${qln_staging}/_installed.py")
endif()
