// SPDX-License-Identifier: MIT
#include "PointTableModel.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace qln::client {
namespace {

constexpr int kSwatchSize = 12;

// The point's colour in a mid-grey frame, which shows on light and dark
// rows alike, so that a white or a black point is seen as one.
QPixmap Swatch(const MoviePoint &point) {
  QPixmap swatch(kSwatchSize, kSwatchSize);
  swatch.fill(QColor(point.R, point.G, point.B));
  QPainter painter(&swatch);
  painter.setPen(QColor(Qt::darkGray));
  painter.drawRect(0, 0, kSwatchSize - 1, kSwatchSize - 1);
  return swatch;
}

QVariant PointText(const MoviePoint &point, int column, int row, std::int32_t dimensions,
                   const std::vector<std::uint8_t> &colourIndexes) {
  if (column == PointTableModel::kNumber) {
    return row;
  }
  if (!render::IsPresent(point)) {
    return column == PointTableModel::kBeam ? QStringLiteral("absent") : QVariant();
  }
  switch (column) {
    case PointTableModel::kX:
      return point.X;
    case PointTableModel::kY:
      return point.Y;
    case PointTableModel::kZ:
      // A two-dimensional frame's Z is the library's marker, not a place.
      return dimensions == 3 ? QVariant(point.Z) : QVariant();
    case PointTableModel::kRgb:
      return QStringLiteral("%1 %2 %3").arg(point.R).arg(point.G).arg(point.B);
    case PointTableModel::kIndex:
      return static_cast<std::size_t>(row) < colourIndexes.size()
                 ? QVariant(colourIndexes[static_cast<std::size_t>(row)])
                 : QVariant();
    case PointTableModel::kBeam:
      return render::IsBlanked(point) ? QStringLiteral("blanked") : QStringLiteral("lit");
    default:
      return {};
  }
}

}  // namespace

void PointTableModel::SetFrame(render::MovieFrame frame, std::vector<std::uint8_t> colourIndexes) {
  const int before = rowCount();
  const int after = static_cast<int>(frame.points.size());
  if (after < before) {
    beginRemoveRows({}, after, before - 1);
    frame_.points.resize(static_cast<std::size_t>(after));
    endRemoveRows();
  }
  const int kept = std::min(before, after);
  if (after > before) {
    beginInsertRows({}, before, after - 1);
  }
  frame_ = std::move(frame);
  colourIndexes_ = std::move(colourIndexes);
  if (after > before) {
    endInsertRows();
  }
  if (kept > 0) {
    emit dataChanged(index(0, 0), index(kept - 1, kColumnCount - 1));
  }
}

int PointTableModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(frame_.points.size());
}

int PointTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant PointTableModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) {
    return {};
  }
  const MoviePoint &point = frame_.points[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return PointText(point, index.column(), index.row(), frame_.dimensions, colourIndexes_);
    case Qt::DecorationRole:
      if (index.column() == kColour && render::IsPresent(point)) {
        return Swatch(point);
      }
      return {};
    case Qt::ToolTipRole:
      if (index.column() == kIndex && render::IsPresent(point)) {
        return tr("Entry of the frame's colour table");
      }
      if ((index.column() == kColour || index.column() == kRgb) && render::IsPresent(point)) {
        return tr("Red %1, green %2, blue %3").arg(point.R).arg(point.G).arg(point.B);
      }
      return {};
    case Qt::TextAlignmentRole:
      return index.column() <= kZ || index.column() == kIndex ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                              : QVariant();
    case Qt::ForegroundRole:
      // Blanked and absent points are not drawn by the beam; their rows say so.
      return render::IsPresent(point) && !render::IsBlanked(point) ? QVariant() : QVariant(QColor(Qt::gray));
    default:
      return {};
  }
}

QVariant PointTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  switch (section) {
    case kNumber:
      return tr("Point");
    case kX:
      return QStringLiteral("X");
    case kY:
      return QStringLiteral("Y");
    case kZ:
      return QStringLiteral("Z");
    case kColour:
      return tr("Colour");
    case kRgb:
      return QStringLiteral("RGB");
    case kIndex:
      return tr("Index");
    case kBeam:
      return tr("Beam");
    default:
      return {};
  }
}

}  // namespace qln::client
