#include "FileFilter.h"

namespace qln::client {

QStringList ToNameFilters(const QString &pairFilter) {
  const QStringList parts = pairFilter.split(QLatin1Char('|'));
  QStringList nameFilters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Qt reads the patterns from the last parentheses, so a description that
    // already names its pattern in parentheses stays as it is.
    nameFilters.append(parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')'));
  }
  return nameFilters;
}

}  // namespace qln::client
