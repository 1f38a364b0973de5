// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

#include "MovieFrame.h"

namespace qln::client {

// The points of one frame as rows, in the library's order and numbering.
// Rows are made when the view asks for them, so a frame of many thousand
// points costs no more than the rows in view.
class PointTableModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kNumber, kX, kY, kZ, kColour, kRgb, kIndex, kBeam, kColumnCount };

  using QAbstractTableModel::QAbstractTableModel;

  // Rows that stay keep their place, so a selected point stays selected
  // from frame to frame while it exists. `colourIndexes` are the colour-table
  // entries of an indexed frame's points, one a point; none for a frame whose
  // points carry their own colours.
  void SetFrame(render::MovieFrame frame, std::vector<std::uint8_t> colourIndexes = {});
  const render::MovieFrame &Frame() const { return frame_; }

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  render::MovieFrame frame_;
  std::vector<std::uint8_t> colourIndexes_;
};

}  // namespace qln::client
