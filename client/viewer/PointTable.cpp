// SPDX-License-Identifier: MIT
#include "PointTable.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace qln::client {
namespace {

// The widest text of each column, so that no column is measured by going
// through its rows; the colour column holds a swatch alone.
constexpr const char *kWidestText[PointTableModel::kColumnCount] = {"65535", "-32768",      "-32768", "-32768",
                                                                    "",      "255 255 255", "255",    "blanked"};
constexpr int kPadding = 16;
// Below what the columns and buttons ask for, so that the viewer still fits
// a small screen beside the picture and its panels; it then scrolls.
constexpr int kNarrowest = 80;

QPushButton *StepButton(const QString &text, const char *name, const QString &tip) {
  auto *button = new QPushButton(text);
  button->setObjectName(QLatin1String(name));
  button->setToolTip(tip);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

PointTable::PointTable(const DLLFunctions &dll, QWidget *parent) : QWidget(parent), dll_(dll), fetcher_(dll) {
  setObjectName(QStringLiteral("pointTable"));
  view_ = new QTableView;
  view_->setObjectName(QStringLiteral("pointTableView"));
  view_->setModel(&model_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setWordWrap(false);
  view_->verticalHeader()->hide();
  // Rows of one height: the view then places any row without measuring the others.
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 4);
  QHeaderView *columns = view_->horizontalHeader();
  columns->setSectionResizeMode(QHeaderView::Interactive);
  columns->setStretchLastSection(true);
  for (int column = 0; column < PointTableModel::kColumnCount; ++column) {
    const QString header = model_.headerData(column, Qt::Horizontal).toString();
    const int text = std::max(view_->fontMetrics().horizontalAdvance(QLatin1String(kWidestText[column])),
                              columns->fontMetrics().horizontalAdvance(header));
    columns->resizeSection(column, text + kPadding);
  }
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &PointTable::SelectionChanged);

  auto *previous = StepButton(tr("Previous point"), "previousPoint", tr("Back along the beam's path (,)"));
  auto *next = StepButton(tr("Next point"), "nextPoint", tr("On along the beam's path (.)"));
  connect(previous, &QPushButton::clicked, this, &PointTable::PreviousPoint);
  connect(next, &QPushButton::clicked, this, &PointTable::NextPoint);
  const auto key = [this](const QString &text, Qt::Key sequence, void (PointTable::*step)()) {
    auto *action = new QAction(text, this);
    action->setShortcut(sequence);
    // Also while the picture or a button of the window has the focus.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, step);
    addAction(action);
  };
  key(tr("Previous point"), Qt::Key_Comma, &PointTable::PreviousPoint);
  key(tr("Next point"), Qt::Key_Period, &PointTable::NextPoint);

  setMinimumWidth(kNarrowest);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(previous);
  buttons->addWidget(next);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_, 1);
  layout->addLayout(buttons);
}

QSize PointTable::sizeHint() const {
  const int columns = view_->horizontalHeader()->length();
  const int scrollBar = view_->verticalScrollBar()->sizeHint().width();
  return {columns + scrollBar + 2 * view_->frameWidth(), QWidget::sizeHint().height()};
}

void PointTable::ShowFrame(std::int32_t slot, int frame) {
  slot_ = slot;
  frame_ = frame;
  unread_ = !isVisible();
  if (!unread_) {
    Read();
  }
}

void PointTable::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (unread_) {
    unread_ = false;
    Read();
  }
}

void PointTable::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  // Closed by the user, the table marks no point any more; a minimised
  // window keeps its choice.
  if (!event->spontaneous()) {
    view_->selectionModel()->clear();
  }
}

void PointTable::Read() {
  render::MovieFrame frame = fetcher_.Fetch(slot_, frame_);
  if (selected_ >= static_cast<int>(frame.points.size())) {
    // Left alone, the view would move the selection to a row that stays.
    view_->selectionModel()->clear();
  }
  model_.SetFrame(std::move(frame), ColourIndexes());
}

std::vector<std::uint8_t> PointTable::ColourIndexes() const {
  const std::int32_t positions = dll_.QLN_GetPointsOfFrame != nullptr ? dll_.QLN_GetPointsOfFrame(slot_, frame_) : -1;
  if (dll_.QLN_GetFrameColorIndexes == nullptr || positions <= 0) {
    return {};
  }
  std::vector<std::uint8_t> indexes(static_cast<std::size_t>(positions));
  const std::int32_t written = dll_.QLN_GetFrameColorIndexes(slot_, frame_, 0, indexes.data(), positions);
  indexes.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return indexes;
}

void PointTable::SelectPoint(int point) {
  // Rows of a frame no longer shown would name a point of another.
  if (unread_ || point < 0 || point >= model_.rowCount()) {
    return;
  }
  const QModelIndex row = model_.index(point, 0);
  view_->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view_->scrollTo(row);
}

void PointTable::NextPoint() { Step(1); }

void PointTable::PreviousPoint() { Step(-1); }

void PointTable::Step(int by) {
  const auto &points = model_.Frame().points;
  const int count = static_cast<int>(points.size());
  if (count == 0) {
    return;
  }
  // From no selection, one step lands on the first point going on or the last going back.
  int at = selected_ >= 0 ? selected_ : (by > 0 ? count - 1 : 0);
  for (int tried = 0; tried < count; ++tried) {
    at = (at + by + count) % count;
    if (render::IsPresent(points[static_cast<std::size_t>(at)])) {
      SelectPoint(at);
      return;
    }
  }
}

void PointTable::SelectionChanged() {
  const QModelIndexList rows = view_->selectionModel()->selectedRows();
  const int selected = rows.isEmpty() ? -1 : rows.constFirst().row();
  if (selected != selected_) {
    selected_ = selected;
    emit pointSelected(selected);
  }
}

}  // namespace qln::client
