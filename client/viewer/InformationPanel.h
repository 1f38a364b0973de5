// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>

#include "FrameReading.h"

class QLabel;

namespace qln::client {

// What the library says of the movie and the frame shown: the frame's
// number, name, points lit and blanked, dimensions, and the colour tables.
class InformationPanel final : public QWidget {
  Q_OBJECT

 public:
  explicit InformationPanel(QWidget *parent = nullptr);

  // The movie's facts; nothing for a slot without a movie.
  void ShowMovie(const std::optional<QString> &frameName, std::int32_t colourTables);
  // Frame number `frame` of the `played` ones; `inMovie` the frames the
  // library counts, said beside where they differ. `points` and
  // `dimensions` as the library counts them (-1: none).
  void ShowFrame(const render::MovieFrame &shown, int frame, int played, int inMovie, std::int32_t points,
                 std::int32_t dimensions);
  void ShowNoFrame();

 private:
  QLabel *frameInfo_ = nullptr;
  QLabel *frameName_ = nullptr;
  QLabel *pointCount_ = nullptr;
  QLabel *litCount_ = nullptr;
  QLabel *blankedCount_ = nullptr;
  QLabel *dimensions_ = nullptr;
  QLabel *colourTables_ = nullptr;
};

}  // namespace qln::client
