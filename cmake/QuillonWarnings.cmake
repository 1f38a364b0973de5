# SPDX-License-Identifier: MIT
# Warnings and sanitizers are applied per target so that third-party code built
# in the same tree is never held to our rules.
function(qln_apply_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
  if(QLN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Sanitizers go on every target of the build (not per target) so that the
# runtime sees all code it must watch, the tests' fixtures included.
if(QLN_SANITIZE)
  add_compile_options(-fsanitize=${QLN_SANITIZE} -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${QLN_SANITIZE})
  if(QLN_SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=all)
  endif()
endif()
