// SPDX-License-Identifier: MIT
// The ILDA section walk over any bytes: a full read and a preview, with the
// reading options off and all on, then every frame and point of what they
// built.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "common/LoadState.h"
#include "fuzz/FuzzSupport.h"
#include "ilda/IldaMovie.h"
#include "ilda/ReadIlda.h"
#include "platform/Messages.h"

namespace {

using qln::Cause;
using qln::IldaMovie;
using qln::LoadState;
using qln::ReadIlda;
using qln::Status;
using qln::fuzz::Require;

void CheckMovie(IldaMovie &movie, const LoadState &load, const Status &result) {
  const bool couldNotHold =
      !result && (result.error() == Cause::OutOfMemory || result.error() == Cause::TooManyColorTables);
  Require(result || couldNotHold || result.error() == Cause::NothingRead,
          "the read succeeds, reads nothing, or finds the movie too large to hold");
  if (!couldNotHold) {
    Require(result.has_value() == (movie.GetNumOfFrames() > 0), "success exactly when the movie has frames");
  }
  Require(load.Percent() >= 0 && load.Percent() <= 100, "load status within 0..100");
  Require(movie.GetNumOfFrames() <= qln::IldaMovie::kMaxFrames, "no frame is numbered as the no-point mark");
  Require(movie.GetNumOfColorTables() >= 1, "colour table 0 stays");
  for (std::int32_t f = 0; f < movie.GetNumOfFrames(); ++f) {
    qln::IldaFrame &frame = *movie.GetFrame(f);
    const std::int32_t points = frame.GetNumOfPoints();
    Require(points >= 0, "no frame holds a negative number of points");
    if (points == 0) {
      continue;
    }
    Require(frame.GetNumOfDimensions() == 2 || frame.GetNumOfDimensions() == 3, "a filled frame has 2 or 3 dimensions");
    const qln::ColorTable *table = movie.GetColorTable(frame.GetColorTableIndex());
    Require(table != nullptr, "a frame names a colour table that exists");
    for (std::uint16_t p = 0; p < static_cast<std::uint16_t>(points); ++p) {
      const std::optional<qln::IldaPoint> point = frame.GetPoint(p);
      Require(point.has_value(), "every counted point is there");
      Require(frame.GetNumOfDimensions() == 3 || point->GetZ() == 32767, "2D points lie at the greatest depth");
      if (frame.IsTrueColour()) {
        // Its own colour lies within its record or its table, as the bounds of the image check.
        static_cast<void>(frame.OwnColourAt(p));
      }
    }
  }
}

void ReadAndCheck(std::span<const std::uint8_t> image, bool previewOnly, const qln::ReadSettings &settings) {
  IldaMovie movie;
  static_cast<void>(movie.AddColorTable());
  movie.GetColorTable(0)->SetDefaultPalette();
  ReadIlda reader;
  LoadState load;
  const Status result = reader.ReadSections(image, movie, load, previewOnly, settings);
  CheckMovie(movie, load, result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::uint32_t asked = 0;
  qln::platform::SetMessageHandler(
      [](const char *, const char *, qln::platform::MessageKind kind, void *context) {
        return kind != qln::platform::MessageKind::Question || qln::fuzz::AnswerQuestion(context);
      },
      &asked);
  const std::span<const std::uint8_t> image(data, size);
  constexpr qln::ReadSettings kEveryOption{.trueColour = true, .zpmSuffixAnyCase = true, .fullCounts = true};
  for (const qln::ReadSettings &settings : {qln::ReadSettings{}, kEveryOption}) {
    ReadAndCheck(image, false, settings);
    ReadAndCheck(image, true, settings);
  }
  qln::platform::SetMessageHandler(nullptr, nullptr);
  return 0;
}
