// SPDX-License-Identifier: MIT
#include "DesignFont.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>

namespace qln::client {
namespace {

bool EveryTextFits(const QFont &font, const QList<QLabel *> &labels) {
  const QFontMetrics metrics(font);
  for (const QLabel *label : labels) {
    if (metrics.horizontalAdvance(label->text()) > label->width()) {
      return false;
    }
  }
  return true;
}

}  // namespace

QFont DesignFont(const QList<QLabel *> &labels) {
  QFont font(QStringLiteral("MS Sans Serif"), 8);
  font.setStyleHint(QFont::SansSerif);
  if (QFontInfo(font).family() == font.family()) {
    return font;
  }
  // Below half its width a font is no longer readable; stop there.
  for (int stretch = QFont::Unstretched; stretch > QFont::UltraCondensed; --stretch) {
    font.setStretch(stretch);
    if (EveryTextFits(font, labels)) {
      break;
    }
  }
  return font;
}

}  // namespace qln::client
