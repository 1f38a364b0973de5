// SPDX-License-Identifier: MIT
#include "SlotBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "PanelButton.h"

namespace qln::client {
namespace {

// Characters of a movie's name the slot list shows at the least; it widens
// with the window.
constexpr int kNameRoom = 16;
constexpr int kMaxReadingPriority = 1000;

}  // namespace

SlotBar::SlotBar(QWidget *parent) : QWidget(parent) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  slotChooser_ = new QComboBox;
  slotChooser_->setObjectName(QStringLiteral("slotChooser"));
  slotChooser_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  slotChooser_->setMinimumContentsLength(kNameRoom);
  slotChooser_->setFocusPolicy(Qt::NoFocus);
  connect(slotChooser_, &QComboBox::activated, this, &SlotBar::slotChosen);
  closeButton_ = PanelButton(tr("Close"), "closeMovie", tr("Delete the movie from its slot"));
  connect(closeButton_, &QPushButton::clicked, this, &SlotBar::closeClicked);
  auto *open = PanelButton(tr("Open..."), "openMovie", tr("Load a movie into the next free slot"));
  connect(open, &QPushButton::clicked, this, &SlotBar::openClicked);
  readingPriority_ = new QSpinBox;
  readingPriority_->setObjectName(QStringLiteral("readingPriority"));
  readingPriority_->setRange(0, kMaxReadingPriority);
  readingPriority_->setToolTip(tr("Loads pause 100 ms every this many sections; 0 never pauses"));
  layout->addWidget(new QLabel(tr("Slot")));
  layout->addWidget(slotChooser_, 1);
  layout->addWidget(closeButton_);
  layout->addWidget(open);
  layout->addWidget(new QLabel(tr("Reading priority")));
  layout->addWidget(readingPriority_);
}

void SlotBar::ShowSlots(const QStringList &labels, int current) {
  const QSignalBlocker block(slotChooser_);
  slotChooser_->clear();
  slotChooser_->addItems(labels);
  if (current >= 0) {
    slotChooser_->setCurrentIndex(current);
  }
}

void SlotBar::SetCloseEnabled(bool enabled) { closeButton_->setEnabled(enabled); }

int SlotBar::ReadingPriority() const { return readingPriority_->value(); }

}  // namespace qln::client
