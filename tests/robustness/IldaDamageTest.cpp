// SPDX-License-Identifier: MIT
// ILDA files cut short at every byte and damaged in every header field,
// loaded through the library as a caller would load them.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "interface/LibraryTest.h"
#include "robustness/ServedMovie.h"

namespace qln::test {
namespace {

struct Section {
  std::size_t begin;
  std::size_t end;
  std::uint8_t format;
};

// An ILDA image with the place of each of its sections.
struct SectionedFile {
  std::string name;
  IldaBuilder bytes;
  std::vector<Section> sections;

  SectionedFile &Add(const std::function<void(IldaBuilder &)> &write) {
    const std::size_t begin = bytes.Size();
    write(bytes);
    sections.push_back({begin, bytes.Size(), bytes.Bytes()[begin + 7]});
    return *this;
  }
};

IldaBuilder::FrameHeader Header(int number, int total, std::int8_t head = 0) {
  return {.name = "sweep",
          .frameNumber = static_cast<std::int16_t>(number),
          .totalFrames = static_cast<std::int16_t>(total),
          .scannerHead = head};
}

std::vector<SectionedFile> Movies() {
  std::vector<SectionedFile> movies(3);
  movies[0].name = "palette-3d-2d";
  movies[0]
      .Add([](IldaBuilder &b) {
        b.Palette({{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {9, 9, 9}});
      })
      .Add([](IldaBuilder &b) { b.Frame3D(Header(0, 3), DistinctPoints(4, 0, 0x40)); })
      .Add([](IldaBuilder &b) { b.Frame2D(Header(1, 3), DistinctPoints(3, 1)); })
      .Add([](IldaBuilder &b) { b.Frame3D(Header(2, 3, 1), DistinctPoints(2, 2)); })
      .Add([](IldaBuilder &b) { b.EndHeader(); });
  movies[1].name = "numbered-from-one-palette-between";
  movies[1]
      .Add([](IldaBuilder &b) { b.Frame2D(Header(1, 3), DistinctPoints(3, 0)); })
      .Add([](IldaBuilder &b) {
        b.Palette({{1, 2, 3}, {4, 5, 6}});
      })
      .Add([](IldaBuilder &b) { b.Frame3D(Header(2, 3), DistinctPoints(2, 1, 0x80)); })
      .Add([](IldaBuilder &b) { b.SectionStart(4); })
      .Add([](IldaBuilder &b) { b.Frame2D(Header(3, 3), DistinctPoints(1, 2)); })
      .Add([](IldaBuilder &b) { b.EndHeader(2); });
  movies[2].name = "no-end-header";
  movies[2].Add([](IldaBuilder &b) { b.Frame3D(Header(0, 2), DistinctPoints(5, 0)); }).Add([](IldaBuilder &b) {
    b.Frame3D(Header(1, 2), DistinctPoints(5, 1));
  });
  return movies;
}

// A section start and a frame header.
constexpr std::size_t kFrameSectionHead = 32;

bool IsFrame(const Section &section) {
  return section.format == IldaBuilder::k3DFrame || section.format == IldaBuilder::k2DFrame ||
         section.format == IldaBuilder::k3DTrueColourFrame || section.format == IldaBuilder::k2DTrueColourFrame;
}

// Frames of formats 4 and 5 among indexed ones, read with every option on.
SectionedFile TrueColourMovie() {
  SectionedFile movie;
  movie.name = "true-colour-mixed";
  movie
      .Add([](IldaBuilder &b) {
        b.Frame3DTrueColour(Header(0, 3), {{1, 2, 3, 0, 9, 8, 7}, {4, 5, 6, 0x40, 1, 1, 1}});
      })
      .Add([](IldaBuilder &b) {
        b.Palette({{1, 2, 3}});
      })
      .Add([](IldaBuilder &b) {
        b.Frame2DTrueColour(Header(1, 3, 1), {{-1, -2, 0, 0x80, 3, 4, 5}});
      })
      .Add([](IldaBuilder &b) { b.Frame2D(Header(2, 3), DistinctPoints(2, 2)); })
      .Add([](IldaBuilder &b) { b.EndHeader(); });
  return movie;
}

// The header fields of a section, as offsets from its start.
std::vector<std::size_t> HeaderFieldBytes(const Section &section) {
  std::vector<std::size_t> offsets = {0, 1, 2, 3, 7};  // magic, format code
  if (IsFrame(section) && section.end - section.begin >= kFrameSectionHead) {
    offsets.insert(offsets.end(), {24, 25, 26, 27, 28, 29, 30});  // points, number, total, head
  } else if (section.format == IldaBuilder::kPalette) {
    offsets.insert(offsets.end(), {24, 25, 26, 27});  // colours, palette number
  }
  return offsets;
}

class IldaDamage : public LibraryTest {
 protected:
  void DamageEveryHeaderField(const SectionedFile &movie);
};

// A frame cut inside its records keeps the points read whole, and the
// frames after it stay empty.
TEST_F(IldaDamage, EveryCutKeepsTheWholePointsBeforeItAndNothingHalfRead) {
  for (const SectionedFile &movie : Movies()) {
    SCOPED_TRACE(movie.name);
    const std::size_t size = movie.bytes.Size();
    ASSERT_EQ(Load("whole.ild", movie.bytes.Bytes()), 0);
    const ServedMovie whole = Served(q, 0);
    ASSERT_EQ(q.DeleteAllmovies(), QLN_OK);

    // The sections that fill frames, frame by frame, and where the
    // palettes end.
    std::vector<Section> frames;
    std::vector<std::size_t> paletteEnds;
    for (const Section &s : movie.sections) {
      if (IsFrame(s) && s.end - s.begin > kFrameSectionHead) {
        frames.push_back(s);
      } else if (s.format == IldaBuilder::kPalette) {
        paletteEnds.push_back(s.end);
      }
    }
    ASSERT_EQ(frames.size(), whole.size());
    // The whole points of frame f in an image of `length` bytes.
    const auto wholePoints = [&](std::size_t f, std::size_t length) -> std::size_t {
      const Section &s = frames[f];
      if (length >= s.end) {
        return whole[f].size();
      }
      const std::size_t records = s.begin + kFrameSectionHead;
      return length > records ? (length - records) / ((s.end - records) / whole[f].size()) : 0;
    };

    for (std::size_t length = 0; length <= size; ++length) {
      SCOPED_TRACE("cut to " + std::to_string(length) + " of " + std::to_string(size) + " bytes");
      messages.Forget();
      const std::string path = Write("cut.ild", movie.bytes.Bytes().first(length));
      const int32_t result = q.Readmovie(path.c_str());
      const bool atBoundary = length == 0 || std::any_of(movie.sections.begin(), movie.sections.end(),
                                                         [&](const Section &s) { return s.end == length; });
      EXPECT_EQ(messages.Count(), atBoundary ? 0u : 1u);
      if (wholePoints(0, length) == 0) {
        EXPECT_EQ(result, QLN_FAILED);
      } else {
        ASSERT_EQ(result, 0);
        const ServedMovie cut = Served(q, 0);
        ASSERT_EQ(cut.size(), whole.size());
        for (std::size_t f = 0; f < cut.size(); ++f) {
          const auto kept = static_cast<std::ptrdiff_t>(wholePoints(f, length));
          EXPECT_TRUE(SameFrame(cut[f], {whole[f].begin(), whole[f].begin() + kept}))
              << "frame " << f << " is not its first " << kept << " points";
        }
        const auto palettes =
            std::count_if(paletteEnds.begin(), paletteEnds.end(), [&](std::size_t end) { return end <= length; });
        EXPECT_EQ(q.GetNumOfColorTables(0), 1 + palettes);
      }
      ExpectConsistentAfterLoad(q, result);
    }
  }
}

void IldaDamage::DamageEveryHeaderField(const SectionedFile &movie) {
  SCOPED_TRACE(movie.name);
  for (const Section &section : movie.sections) {
    for (const std::size_t offset : HeaderFieldBytes(section)) {
      const std::size_t at = section.begin + offset;
      for (const int value : {0x00, 0x01, 0x02, 0x7F, 0x80, 0xFF, movie.bytes.Bytes()[at] ^ 0x01}) {
        SCOPED_TRACE("byte " + std::to_string(at) + " = " + std::to_string(value));
        std::vector<std::uint8_t> damaged(movie.bytes.Bytes().begin(), movie.bytes.Bytes().end());
        damaged[at] = static_cast<std::uint8_t>(value);
        const std::string path = Write("damaged.ild", damaged);
        const int32_t result = q.Readmovie(path.c_str());
        if (result == 0) {
          const int32_t status = q.GetLoadStatus(path.c_str());
          EXPECT_TRUE(status >= 0 && status <= 100) << status;
        } else {
          EXPECT_EQ(q.GetLoadStatus(path.c_str()), -1) << "a failed load left its movie behind";
        }
        ExpectConsistentAfterLoad(q, result);
      }
    }
  }
}

TEST_F(IldaDamage, AnyValueInAnyHeaderFieldEndsInADocumentedResult) {
  for (const SectionedFile &movie : Movies()) {
    DamageEveryHeaderField(movie);
  }
}

TEST_F(IldaDamage, AnyValueInAnyTrueColourHeaderFieldWithEveryOptionOn) {
  ASSERT_EQ(q.SetReadOptions(QLN_READ_TRUE_COLOR | QLN_READ_ZPM_SUFFIX_ANY_CASE | QLN_READ_FULL_COUNTS), 0);
  DamageEveryHeaderField(TrueColourMovie());
}

}  // namespace
}  // namespace qln::test
