// SPDX-License-Identifier: MIT
#include "FileFilter.h"

namespace qln::client {

QStringList ToNameFilters(const QString &pairFilter) {
  const QStringList parts = pairFilter.split(QLatin1Char('|'));
  QStringList nameFilters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QString description = parts[i].trimmed();
    const QString qtPatterns = QStringLiteral("(") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    // Qt reads the patterns from the last parentheses, so a description
    // that already ends with them is complete as it is.
    nameFilters.append(description.endsWith(qtPatterns) ? description : description + QLatin1Char(' ') + qtPatterns);
  }
  return nameFilters;
}

}  // namespace qln::client
