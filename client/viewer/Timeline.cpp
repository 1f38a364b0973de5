// SPDX-License-Identifier: MIT
#include "Timeline.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace qln::client {
namespace {

constexpr int kMargin = (Timeline::kCellWidth - Timeline::kThumbnailSide) / 2;
constexpr int kRingWidth = 3;
constexpr int kEmptyBorder = 2;
// Two drawings waiting for each worker keep them busy without a queue that
// would go on drawing cells long scrolled away.
constexpr int kDrawingsPerWorker = 2;

bool SlotInRange(std::int32_t slot) { return slot >= 0 && slot < kSlotCount; }

}  // namespace

Timeline::Timeline(const DLLFunctions &dll, QWidget *parent)
    : QAbstractScrollArea(parent), cache_(kCachedThumbnails), renderer_(dll, QSize(kThumbnailSide, kThumbnailSide)) {
  setObjectName(QStringLiteral("timeline"));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusPolicy(Qt::NoFocus);
  horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
  setToolTip(tr("Click a frame to go to it"));
  connect(&renderer_, &ThumbnailRenderer::drawn, this, &Timeline::Drawn);
  UpdateScrollRange();
}

int Timeline::CellHeight() const { return kMargin + kThumbnailSide + kMargin + fontMetrics().height() + kMargin; }

QSize Timeline::sizeHint() const {
  const int height = CellHeight() + horizontalScrollBar()->sizeHint().height() + 2 * frameWidth();
  return {kCellWidth * 8, height};
}

QSize Timeline::minimumSizeHint() const { return {kCellWidth * 2, sizeHint().height()}; }

void Timeline::ShowMovie(std::int32_t slot, std::vector<int> frames) {
  slot_ = SlotInRange(slot) ? slot : -1;
  frames_ = slot_ < 0 ? std::vector<int>() : std::move(frames);
  current_ = frames_.empty() ? 0 : frames_.front();
  UpdateScrollRange();
  horizontalScrollBar()->setValue(0);
  viewport()->update();
  RequestThumbnails();
}

void Timeline::ForgetSlot(std::int32_t slot) {
  if (!SlotInRange(slot)) {
    return;
  }
  ++generations_[static_cast<std::size_t>(slot)];
  cache_.DropSlot(slot);
  if (slot == slot_) {
    viewport()->update();
    RequestThumbnails();
  }
}

void Timeline::SetCurrentFrame(int frame) {
  if (frame == current_) {
    return;
  }
  viewport()->update(ThumbnailRect(current_).adjusted(-kMargin, -kMargin, kMargin, kMargin));
  current_ = frame;
  const QRect cell = ThumbnailRect(frame).adjusted(-kMargin, 0, kMargin, 0);
  if (cell.left() < 0 || cell.right() >= viewport()->width()) {
    // The frame before stays in view too, and as many coming ones as fit:
    // playing, the strip turns a page at a time.
    horizontalScrollBar()->setValue((CellOf(frame) - 1) * kCellWidth);
  }
  viewport()->update(ThumbnailRect(current_).adjusted(-kMargin, -kMargin, kMargin, kMargin));
}

QRect Timeline::ThumbnailRect(int frame) const {
  const int left = CellOf(frame) * kCellWidth - horizontalScrollBar()->value() + kMargin;
  return {left, kMargin, kThumbnailSide, kThumbnailSide};
}

int Timeline::FrameAt(QPoint at) const {
  if (at.x() < 0 || at.y() < 0 || at.y() >= CellHeight()) {
    return -1;
  }
  const int cell = (at.x() + horizontalScrollBar()->value()) / kCellWidth;
  return cell < CellCount() ? FrameOf(cell) : -1;
}

int Timeline::CellOf(int frame) const {
  return static_cast<int>(std::lower_bound(frames_.begin(), frames_.end(), frame) - frames_.begin());
}

std::pair<int, int> Timeline::CellsInView() const {
  if (frames_.empty()) {
    return {0, -1};
  }
  const int scrolled = horizontalScrollBar()->value();
  const int first = scrolled / kCellWidth;
  const int last = std::min(CellCount() - 1, (scrolled + viewport()->width() - 1) / kCellWidth);
  return {first, last};
}

void Timeline::UpdateScrollRange() {
  QScrollBar *bar = horizontalScrollBar();
  // Frame counts stay below 65 536, so the strip's width fits an int.
  bar->setRange(0, std::max(0, CellCount() * kCellWidth - viewport()->width()));
  bar->setPageStep(std::max(kCellWidth, viewport()->width()));
  bar->setSingleStep(kCellWidth);
}

void Timeline::RequestThumbnails() {
  if (slot_ < 0) {
    return;
  }
  const auto [first, last] = CellsInView();
  if (const int current = CellOf(current_); first <= current && current <= last) {
    Ask(current_);
  }
  for (int cell = first; cell <= last; ++cell) {
    Ask(FrameOf(cell));
  }
}

void Timeline::Ask(int frame) {
  if (static_cast<int>(drawing_.size()) >= renderer_.Workers() * kDrawingsPerWorker || cache_.Contains(slot_, frame) ||
      drawing_.contains({slot_, frame})) {
    return;
  }
  drawing_.insert({slot_, frame});
  renderer_.Draw({slot_, frame, generations_[static_cast<std::size_t>(slot_)]});
}

void Timeline::Drawn(ThumbnailJob job, Thumbnail thumbnail) {
  drawing_.erase({job.slot, job.frame});
  if (job.generation == generations_[static_cast<std::size_t>(job.slot)]) {
    cache_.Put(job.slot, job.frame, std::move(thumbnail));
    if (job.slot == slot_) {
      viewport()->update(ThumbnailRect(job.frame).adjusted(-kMargin, -kMargin, kMargin, kMargin));
    }
  }
  RequestThumbnails();
}

void Timeline::paintEvent(QPaintEvent *) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), palette().base());
  const auto [first, last] = CellsInView();
  for (int cell = first; cell <= last; ++cell) {
    PaintCell(painter, FrameOf(cell));
  }
}

void Timeline::PaintCell(QPainter &painter, int frame) {
  const QRect thumbnailRect = ThumbnailRect(frame);
  if (frame == current_) {
    const int reach = kRingWidth;
    painter.fillRect(thumbnailRect.adjusted(-reach, -reach, reach, reach), QColor(kCurrentMark));
  }
  const Thumbnail *thumbnail = cache_.Find(slot_, frame);
  if (thumbnail == nullptr) {
    painter.fillRect(thumbnailRect, QColor(kWaiting));
  } else {
    painter.drawImage(thumbnailRect.topLeft(), thumbnail->image);
    if (thumbnail->empty) {
      painter.save();
      painter.setPen(QPen(QColor(kEmptyMark), kEmptyBorder));
      const QRectF inside = QRectF(thumbnailRect).adjusted(1, 1, -1, -1);
      painter.drawRect(inside);
      painter.drawLine(inside.topLeft(), inside.bottomRight());
      painter.drawLine(inside.topRight(), inside.bottomLeft());
      painter.restore();
    }
  }
  const QRect label(thumbnailRect.left() - kMargin, thumbnailRect.bottom() + 1 + kMargin, kCellWidth,
                    fontMetrics().height());
  painter.setPen(palette().color(QPalette::Text));
  painter.drawText(label, Qt::AlignCenter, QString::number(frame));
}

void Timeline::resizeEvent(QResizeEvent *event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollRange();
  RequestThumbnails();
}

void Timeline::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  if (const int frame = FrameAt(event->position().toPoint()); frame >= 0) {
    emit frameClicked(frame);
  }
}

void Timeline::wheelEvent(QWheelEvent *event) {
  // The strip has no vertical bar: an upright wheel scrolls it sideways.
  QCoreApplication::sendEvent(horizontalScrollBar(), event);
}

void Timeline::scrollContentsBy(int, int) {
  viewport()->update();
  RequestThumbnails();
}

}  // namespace qln::client
