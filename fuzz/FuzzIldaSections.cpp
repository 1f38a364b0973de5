// The ILDA section walk over any bytes: a full read and a preview, then
// every frame and point of what they built.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/FuzzSupport.h"
#include "ilda/IldaMovie.h"
#include "ilda/ReadIlda.h"
#include "platform/Messages.h"

namespace {

using qln::IldaMovie;
using qln::ReadIlda;
using qln::fuzz::Require;

void CheckMovie(IldaMovie &movie, std::int32_t result) {
  Require(result == ReadIlda::kRead || result == ReadIlda::kNothingRead || result == ReadIlda::kOutOfMemory,
          "the read ends in 0, -1 or -2");
  if (result != ReadIlda::kOutOfMemory) {
    Require((result == ReadIlda::kRead) == (movie.GetNumOfFrames() > 0), "0 exactly when the movie has frames");
  }
  Require(movie.GetLoadStatus() >= 0 && movie.GetLoadStatus() <= 100, "load status within 0..100");
  Require(movie.GetNumOfColorTables() >= 1, "colour table 0 stays");
  for (std::int32_t f = 0; f < movie.GetNumOfFrames(); ++f) {
    qln::IldaFrame &frame = *movie.GetFrame(f);
    const std::int16_t points = frame.GetNumOfPoints();
    Require(points >= 0, "no frame holds a negative number of points");
    if (points == 0) {
      continue;
    }
    Require(frame.GetNumOfDimensions() == 2 || frame.GetNumOfDimensions() == 3, "a filled frame has 2 or 3 dimensions");
    const qln::ColorTable *table = movie.GetColorTable(frame.GetColorTableIndex());
    Require(table != nullptr, "a frame names a colour table that exists");
    for (std::uint16_t p = 0; p < static_cast<std::uint16_t>(points); ++p) {
      const qln::IldaPoint *point = frame.GetPoint(p);
      Require(point != nullptr, "every counted point is there");
      Require(frame.GetNumOfDimensions() == 3 || point->GetZ() == 32767, "2D points lie at the greatest depth");
    }
  }
}

void ReadAndCheck(std::span<const std::uint8_t> image, bool previewOnly) {
  IldaMovie movie;
  movie.AddColorTable();
  movie.GetColorTable(0)->SetDefaultPalette();
  ReadIlda reader;
  const std::int32_t result = reader.ReadSections(image, movie, 0, previewOnly);
  CheckMovie(movie, result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::uint32_t asked = 0;
  qln::platform::SetMessageHandler(qln::fuzz::AnswerAlternately, &asked);
  const std::span<const std::uint8_t> image(data, size);
  ReadAndCheck(image, false);
  ReadAndCheck(image, true);
  qln::platform::SetMessageHandler(nullptr, nullptr);
  return 0;
}
