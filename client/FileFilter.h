// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace qln::client {

// Turns a filter in pair form ("Description|*.a;*.b|Other|*.c") into Qt's
// name filters ("Description (*.a *.b)", "Other (*.c)"); a description that
// ends with its patterns already ("ILDA (*.ild)") keeps them once. A
// description without a pattern after it is dropped.
QStringList ToNameFilters(const QString &pairFilter);

}  // namespace qln::client
