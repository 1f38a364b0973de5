# SPDX-License-Identifier: MIT
# The project's version as the programs print it, taken from project() so
# that it is written in one place only.
configure_file(${PROJECT_SOURCE_DIR}/cmake/quillon_version.h.in
               ${PROJECT_BINARY_DIR}/generated/version/quillon_version.h @ONLY)
add_library(quillon_version INTERFACE)
target_include_directories(quillon_version INTERFACE ${PROJECT_BINARY_DIR}/generated/version)
