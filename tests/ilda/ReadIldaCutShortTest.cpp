// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IldaTesting.h"
#include "fixtures/IldaBuilder.h"
#include "ilda/IldaLayout.h"
#include "ilda/ReadIlda.h"
#include "support/ScriptedMessages.h"
#include "support/StatusTesting.h"

namespace qln {
namespace {

using test::Failed;
using test::IldaBuilder;
using test::kOk;
using test::NewMovie;

constexpr ReadSettings kTrueColour{.trueColour = true};

std::string CutQuestion(const std::string &where) {
  return "Error:The file ends inside " + where +
         ", please check the file.\nDo you want error messages from the ReadIlda object in the future?";
}

// Where each section of a file lies, and for frames how their points come.
struct Section {
  std::size_t start;
  std::size_t end;
  std::size_t recordLength;  // 0 for a palette
  std::int16_t points;       // 0 for the end header
};

// A frame of each format with a palette amid them, recorded as it is built.
struct MixedFile {
  IldaBuilder file;
  std::vector<Section> sections;

  MixedFile() {
    Add(8, 3, [](IldaBuilder &f) { f.Frame3D({.frameNumber = 0, .totalFrames = 4}, test::TestPoints(0, 3)); });
    Add(10, 2, [](IldaBuilder &f) {
      f.Frame3DTrueColour({.frameNumber = 1, .totalFrames = 4}, {{1, 2, 3, 0, 4, 5, 6}, {7, 8, 9, 0, 1, 2, 3}});
    });
    Add(0, 0, [](IldaBuilder &f) { f.Palette({{1, 2, 3}, {4, 5, 6}}); });
    Add(6, 2, [](IldaBuilder &f) { f.Frame2D({.frameNumber = 2, .totalFrames = 4}, test::TestPoints(2, 2)); });
    Add(8, 3, [](IldaBuilder &f) {
      f.Frame2DTrueColour({.frameNumber = 3, .totalFrames = 4},
                          {{1, 1, 0, 0, 1, 1, 1}, {2, 2, 0, 0, 2, 2, 2}, {3, 3, 0, 0, 3, 3, 3}});
    });
    Add(ilda::k3DPointLength, 0, [](IldaBuilder &f) { f.EndHeader(); });
  }

  template <typename Build>
  void Add(std::size_t recordLength, std::int16_t points, Build build) {
    const std::size_t start = file.Size();
    build(file);
    sections.push_back({start, file.Size(), recordLength, points});
  }
};

constexpr std::size_t kHeaderEnd = ilda::kSectionStartLength + ilda::kFrameHeaderLength;

// Every cut: quiet at a section boundary; otherwise the question says where
// the file ends, the frame cut inside its points keeps its whole points,
// and the sections after it are not there.
TEST(ReadCutShort, EveryCutOfAMixedFile) {
  const MixedFile mixed;
  const std::size_t paletteEnd = mixed.sections[2].end;
  for (std::size_t length = 0; length <= mixed.file.Size(); ++length) {
    SCOPED_TRACE("image cut to " + std::to_string(length) + " bytes");
    test::ScriptedMessages messages;
    ReadIlda reader;
    auto movie = NewMovie();
    const Status result = test::ReadSections(reader, mixed.file.Bytes().first(length), *movie, 0, false, kTrueColour);

    std::string where;
    std::vector<std::int16_t> points;
    for (std::size_t s = 0; s < mixed.sections.size(); ++s) {
      const Section &section = mixed.sections[s];
      const bool isFrame = section.recordLength != 0;
      if (length >= section.end) {
        if (section.points > 0) {
          points.push_back(section.points);
        }
        continue;
      }
      if (length > section.start) {
        if (length < section.start + ilda::kSectionStartLength) {
          where = "a section start";
        } else if (!isFrame) {
          where = "a colour palette";
        } else if (length < section.start + kHeaderEnd) {
          where = "a frame header";
        } else {
          where = "frame " + std::to_string(points.size()) + " (of 4 frames)";
          const auto whole = static_cast<std::int16_t>((length - section.start - kHeaderEnd) / section.recordLength);
          if (whole > 0) {
            points.push_back(whole);
          }
        }
      }
      break;
    }
    if (where.empty()) {
      EXPECT_EQ(messages.Count(), 0u);
    } else {
      ASSERT_EQ(messages.Count(), 1u);
      EXPECT_EQ(messages.Messages()[0].text, CutQuestion(where));
    }
    EXPECT_EQ(movie->GetNumOfColorTables(), length >= paletteEnd ? 2 : 1);
    if (points.empty()) {
      EXPECT_EQ(result, Failed(Cause::NothingRead));
      continue;
    }
    EXPECT_EQ(result, kOk);
    ASSERT_EQ(movie->GetNumOfFrames(), 4);
    for (int f = 0; f < 4; ++f) {
      const auto expected = static_cast<std::size_t>(f) < points.size() ? points[static_cast<std::size_t>(f)] : 0;
      EXPECT_EQ(movie->GetFrame(f)->GetNumOfPoints(), expected) << "frame " << f;
    }
  }
}

// A writer that counted its frames one short: the frame one past the end
// is added, quietly; a frame further out keeps the old rule.
TEST(ReadCutShort, OnePastTheEndAddsAFrameAndFurtherOutReplacesTheLast) {
  IldaBuilder file;
  test::AddTestFrames(file, 2, 2);
  file.Frame3D({.frameNumber = 2, .totalFrames = 2}, test::TestPoints(2, 3));
  file.Frame3D({.frameNumber = 4, .totalFrames = 2}, test::TestPoints(4, 1));
  file.EndHeader();
  const std::int16_t cut = 1;  // frames up to the one past the end
  const std::size_t untilFour = file.Size() - ilda::kSectionStartLength - ilda::kFrameHeaderLength -
                                ilda::k3DPointLength * cut - ilda::kSectionStartLength - ilda::kFrameHeaderLength;

  test::ScriptedMessages messages;
  ReadIlda reader;
  auto movie = NewMovie();
  EXPECT_EQ(test::ReadSections(reader, file.Bytes().first(untilFour), *movie, 0, false, kTrueColour), kOk);
  EXPECT_EQ(messages.Count(), 0u);
  ASSERT_EQ(movie->GetNumOfFrames(), 3);
  EXPECT_EQ(movie->GetFrame(1)->GetNumOfPoints(), 2);
  EXPECT_EQ(movie->GetFrame(2)->GetNumOfPoints(), 3);

  auto further = NewMovie();
  EXPECT_EQ(test::ReadSections(reader, file.Bytes(), *further, 0, false, kTrueColour), kOk);
  ASSERT_EQ(further->GetNumOfFrames(), 3);
  EXPECT_EQ(further->GetFrame(2)->GetNumOfPoints(), 1) << "frame 4 replaces the last";
  EXPECT_EQ(messages.Count(), 2u) << "asked for the header and for its one point";
}

// The rules that keep what a damaged file holds need no option.
TEST(ReadCutShort, EveryOptionOffKeepsTheWholePointsAndTheFrameOnePast) {
  IldaBuilder file;
  test::AddTestFrames(file, 2, 2);
  file.Frame3D({.frameNumber = 2, .totalFrames = 2}, test::TestPoints(2, 3));
  const std::size_t cut = file.Size() - ilda::k3DPointLength;

  test::ScriptedMessages messages;
  ReadIlda reader;
  auto movie = NewMovie();
  EXPECT_EQ(test::ReadSections(reader, file.Bytes().first(cut), *movie), kOk);
  ASSERT_EQ(movie->GetNumOfFrames(), 3);
  EXPECT_EQ(movie->GetFrame(1)->GetNumOfPoints(), 2) << "frame 1 is not replaced";
  EXPECT_EQ(movie->GetFrame(2)->GetNumOfPoints(), 2) << "the whole points of the frame cut short";
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, CutQuestion("frame 2 (of 3 frames)"));
}

}  // namespace
}  // namespace qln
