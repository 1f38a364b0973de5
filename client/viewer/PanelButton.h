// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QPushButton;

namespace qln::client {

// A button of the viewer's panels. It never takes the focus: keys belong to
// the window's shortcuts, not to the last button pressed.
QPushButton *PanelButton(const QString &text, const char *name, const QString &tip);

}  // namespace qln::client
