// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

#include "DLLFunctions.h"

namespace qln::client::test {

// The exports whose entry points are still null, in the export table's order.
inline QStringList Unbound(const DLLFunctions &functions) {
  QStringList unbound;
#define QLN_UNBOUND(ordinal, name, shortName, result, parameters, stackBytes, origin) \
  if (functions.name == nullptr) {                                                    \
    unbound.append(QStringLiteral(#name));                                            \
  }
  QLN_EXPORTS(QLN_UNBOUND)
#undef QLN_UNBOUND
  return unbound;
}

}  // namespace qln::client::test
