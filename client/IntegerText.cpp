// SPDX-License-Identifier: MIT
#include "IntegerText.h"

namespace qln::client {

std::int32_t StrToInt(const QString &text) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  if (!ok) {
    throw ConvertError(QStringLiteral("'%1' is not a valid integer value.").arg(text).toStdString());
  }
  return value;
}

}  // namespace qln::client
