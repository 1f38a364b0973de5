// SPDX-License-Identifier: MIT
// Every export is declared in quillon.h with the result and parameter types
// of its line in the export table, and with QLN_CALL, so that whatever binds
// the exports from the table calls them as the header declares them. A
// disagreement stops the build of the tests.
#include <type_traits>

#include "quillon_exports.h"

#define QLN_DECLARED_AS_LISTED(ordinal, name, shortName, result, parameters, stackBytes, origin) \
  static_assert(std::is_same_v<decltype(&name), result(QLN_CALL *) parameters>,                  \
                #name " is declared in quillon.h otherwise than exports.table lists it");
QLN_EXPORTS(QLN_DECLARED_AS_LISTED)
#undef QLN_DECLARED_AS_LISTED
