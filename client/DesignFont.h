// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QList>

class QLabel;

namespace qln::client {

// The window's font: "MS Sans Serif" at 8 points where it is installed.
// Elsewhere the closest sans-serif at 8 points, narrowed just enough that
// every label's text fits the width the window's design gives it; the
// fallback fonts run wider than MS Sans Serif.
QFont DesignFont(const QList<QLabel *> &labels);

}  // namespace qln::client
