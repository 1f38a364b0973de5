// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

#include "FrameFetcher.h"
#include "PointTableModel.h"

class QTableView;

namespace qln::client {

// The current frame's points as a table beside the picture. A selected row
// is announced as the point to mark; "," and "." (or the buttons) step the
// selection along the beam's path. While hidden it reads nothing and
// selects nothing.
class PointTable final : public QWidget {
  Q_OBJECT

 public:
  explicit PointTable(const DLLFunctions &dll, QWidget *parent = nullptr);

  // The frame of the slot, read now, or when the table is next shown.
  void ShowFrame(std::int32_t slot, int frame);
  // Selects the point's row and scrolls to it; -1 leaves the selection be.
  void SelectPoint(int point);
  // To the next or previous point the library serves, round from the last
  // to the first as the beam goes; from no selection to the first or last.
  void NextPoint();
  void PreviousPoint();
  // -1 for none.
  int SelectedPoint() const { return selected_; }

  // Room for every column; narrower, it scrolls sideways.
  QSize sizeHint() const override;

  QTableView *View() const { return view_; }
  const PointTableModel &Model() const { return model_; }

 signals:
  // -1 when no point is selected any more.
  void pointSelected(int point);

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  void Read();
  // The frame's colour-table entries, where the library has them and the
  // frame is indexed; none otherwise.
  std::vector<std::uint8_t> ColourIndexes() const;
  void Step(int by);
  void SelectionChanged();

  const DLLFunctions &dll_;
  FrameFetcher fetcher_;
  PointTableModel model_;
  QTableView *view_ = nullptr;
  std::int32_t slot_ = -1;
  int frame_ = 0;
  // A frame was asked for while hidden.
  bool unread_ = false;
  int selected_ = -1;
};

}  // namespace qln::client
