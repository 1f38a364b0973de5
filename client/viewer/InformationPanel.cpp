// SPDX-License-Identifier: MIT
#include "InformationPanel.h"

#include <QFormLayout>
#include <QLabel>

namespace qln::client {
namespace {

constexpr int kMinimumWidth = 190;
const QString kNothing = QStringLiteral("–");

QLabel *InfoLabel(const char *name) {
  auto *label = new QLabel(kNothing);
  label->setObjectName(QLatin1String(name));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

InformationPanel::InformationPanel(QWidget *parent) : QWidget(parent) {
  setMinimumWidth(kMinimumWidth);
  auto *form = new QFormLayout(this);
  frameInfo_ = InfoLabel("frameInfo");
  frameName_ = InfoLabel("frameName");
  pointCount_ = InfoLabel("pointCount");
  litCount_ = InfoLabel("litCount");
  blankedCount_ = InfoLabel("blankedCount");
  dimensions_ = InfoLabel("dimensions");
  colourTables_ = InfoLabel("colourTables");
  form->addRow(tr("Frame"), frameInfo_);
  // The library names frame 0 only.
  form->addRow(tr("Name of frame 0"), frameName_);
  form->addRow(tr("Points"), pointCount_);
  form->addRow(tr("Lit"), litCount_);
  form->addRow(tr("Blanked"), blankedCount_);
  form->addRow(tr("Dimensions"), dimensions_);
  form->addRow(tr("Colour tables"), colourTables_);
}

void InformationPanel::ShowMovie(const std::optional<QString> &frameName, std::int32_t colourTables) {
  colourTables_->setText(colourTables < 0 ? kNothing : QString::number(colourTables));
  frameName_->setText(frameName.value_or(kNothing));
}

void InformationPanel::ShowFrame(const render::MovieFrame &shown, int frame, int played, int inMovie,
                                 std::int32_t points, std::int32_t dimensions) {
  int lit = 0;
  int blanked = 0;
  for (const MoviePoint &point : shown.points) {
    if (render::IsPresent(point)) {
      ++(render::IsBlanked(point) ? blanked : lit);
    }
  }
  frameInfo_->setText(played == inMovie
                          ? tr("%1 of %2").arg(frame).arg(played)
                          : tr("frame %1 of %2 read (%3 in the header)").arg(frame).arg(played).arg(inMovie));
  pointCount_->setText(QString::number(points));
  litCount_->setText(QString::number(lit));
  blankedCount_->setText(QString::number(blanked));
  dimensions_->setText(dimensions < 0 ? tr("no points") : QString::number(dimensions));
}

void InformationPanel::ShowNoFrame() {
  for (QLabel *label : {frameInfo_, pointCount_, litCount_, blankedCount_, dimensions_}) {
    label->setText(kNothing);
  }
}

}  // namespace qln::client
