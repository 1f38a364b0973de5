// SPDX-License-Identifier: MIT
#include "PanelButton.h"

#include <QPushButton>

namespace qln::client {

QPushButton *PanelButton(const QString &text, const char *name, const QString &tip) {
  auto *button = new QPushButton(text);
  button->setObjectName(QLatin1String(name));
  button->setToolTip(tip);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace qln::client
