// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <array>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "LibrarySlots.h"
#include "ThumbnailCache.h"
#include "ThumbnailRenderer.h"

namespace qln::client {

// A strip of the movie's frames as thumbnails, under the picture: the
// current frame ringed, frames the library serves no point of crossed out.
// A click asks for that frame. Only the cells in view are drawn, on worker
// threads; a cell waits grey until its thumbnail comes, so a movie of any
// length scrolls and plays as smoothly as a short one.
class Timeline final : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr int kThumbnailSide = 64;
  static constexpr int kCellWidth = kThumbnailSide + 8;
  static constexpr QRgb kCurrentMark = qRgb(255, 196, 0);
  static constexpr QRgb kEmptyMark = qRgb(200, 40, 40);
  static constexpr QRgb kWaiting = qRgb(48, 48, 48);
  static constexpr std::size_t kCachedThumbnails = 1024;

  explicit Timeline(const DLLFunctions &dll, QWidget *parent = nullptr);

  // The movie of the slot, a cell for each of these frames (rising
  // numbers), at the first; thumbnails already drawn of it show at once.
  void ShowMovie(std::int32_t slot, std::vector<int> frames);
  // The slot holds another movie now, or none.
  void ForgetSlot(std::int32_t slot);
  // Rings the frame, and scrolls it into view when it is out of it.
  void SetCurrentFrame(int frame);
  int CurrentFrame() const { return current_; }

  // The frame's thumbnail in the viewport's coordinates, in view or not.
  QRect ThumbnailRect(int frame) const;
  // The frame whose cell is at the point of the viewport; -1 for none.
  int FrameAt(QPoint at) const;
  const ThumbnailCache &Cache() const { return cache_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void frameClicked(int frame);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // The first and last cell in view; first > last for none.
  std::pair<int, int> CellsInView() const;
  // The cell of the frame, or of the next one that has a cell.
  int CellOf(int frame) const;
  int FrameOf(int cell) const { return frames_[static_cast<std::size_t>(cell)]; }
  int CellCount() const { return static_cast<int>(frames_.size()); }
  void UpdateScrollRange();
  void RequestThumbnails();
  void Ask(int frame);
  void Drawn(ThumbnailJob job, Thumbnail thumbnail);
  void PaintCell(QPainter &painter, int frame);
  int CellHeight() const;

  ThumbnailCache cache_;
  // Counts the movie changes of each slot, so that a late thumbnail of a
  // movie since replaced is not taken for one of the new movie.
  std::array<std::uint64_t, kSlotCount> generations_{};
  // Slot and frame of the drawings under way.
  std::set<std::pair<std::int32_t, int>> drawing_;
  std::int32_t slot_ = -1;
  std::vector<int> frames_;
  int current_ = 0;
  // Last, so that its workers end before the rest goes.
  ThumbnailRenderer renderer_;
};

}  // namespace qln::client
