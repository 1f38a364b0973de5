// SPDX-License-Identifier: MIT
#include "ClientWindows.h"

#include <QEvent>
#include <QScreen>
#include <QShortcut>
#include <algorithm>

#include "WindowPlacement.h"

namespace qln::client {
namespace {

// Narrower beside Form1, the viewer goes over it, cascaded.
constexpr int kNarrowestViewerBeside = 720;

}  // namespace

ClientWindows::ClientWindows(DLLFunctions &functions, Seams seams, const char *libraryFile)
    : form_(functions, seams.presenter, seams.chooser, libraryFile),
      viewer_(functions, seams.chooser, seams.saveChooser, seams.settings, seams.clock, slotEvents_),
      drops_([this](const QString &path) { viewer_.Open(path); }) {
  form_.JoinViewer(slotEvents_);
  drops_.Watch(&form_);
  drops_.Watch(&viewer_);
  // Form1 has no menu of its own to quit from. Not QKeySequence::Quit,
  // which is empty on desktops without a platform theme.
  auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), &form_);
  connect(quit, &QShortcut::activated, &form_, &QWidget::close);
  form_.installEventFilter(this);
  viewer_.installEventFilter(this);
}

void ClientWindows::Show() {
  form_.show();
  viewer_.show();
  // Placed once shown, when the frames are known.
  const QScreen *screen = form_.screen();
  if (screen == nullptr) {
    return;
  }
  const QRect available = screen->availableGeometry();
  if (viewer_.HasSavedGeometry()) {
    // Saved on another screen, perhaps a larger one.
    SetFrame(form_, KeptInside(form_.frameGeometry(), available));
    const QScreen *viewerScreen = viewer_.screen() != nullptr ? viewer_.screen() : screen;
    SetFrame(viewer_, KeptInside(viewer_.frameGeometry(), viewerScreen->availableGeometry()));
    return;
  }
  const QSize viewerFrame = viewer_.frameGeometry().size() - viewer_.size();
  const int narrowest = std::max(kNarrowestViewerBeside, viewer_.minimumSizeHint().width() + viewerFrame.width());
  const WindowPlaces places = PlaceWindows(form_.frameGeometry(), viewer_.frameGeometry().size(), narrowest,
                                           form_.geometry().top() - form_.frameGeometry().top(), available);
  SetFrame(form_, places.form);
  SetFrame(viewer_, places.viewer);
}

bool ClientWindows::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Close) {
    QWidget &other = watched == &form_ ? static_cast<QWidget &>(viewer_) : static_cast<QWidget &>(form_);
    other.close();
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qln::client
