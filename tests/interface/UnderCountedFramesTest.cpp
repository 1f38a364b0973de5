// SPDX-License-Identifier: MIT
// Files whose first header counts fewer frames than they hold: each frame
// numbered just past those held is one more, up to the 65535 frames whose
// numbers a point can carry; a frame numbered further out goes over the
// last frame, as it always has.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "interface/LibraryTest.h"
#include "support/CaseName.h"

namespace qln::test {
namespace {

// A 16-bit field as the builder takes it: the same bits, signed.
std::int16_t Bits(int value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); }

// A frame numbered `number`, whose one point tells it apart: x is its number.
void NumberedFrame(IldaBuilder &file, int number, int total) {
  file.Frame2D({.frameNumber = Bits(number), .totalFrames = Bits(total)}, {{Bits(number), 1, 0, 0, 1}});
}

// The frames numbered `numbers`, in that order, under a first header of `total`.
std::function<void(IldaBuilder &)> Numbered(int total, std::vector<int> numbers) {
  return [total, numbers](IldaBuilder &file) {
    for (const int number : numbers) {
      NumberedFrame(file, number, total);
    }
    file.EndHeader();
  };
}

// `count` frames numbered one after another from `first`.
std::function<void(IldaBuilder &)> Run(int total, int first, int count) {
  return [=](IldaBuilder &file) {
    for (int n = 0; n < count; ++n) {
      NumberedFrame(file, first + n, total);
    }
    file.EndHeader();
  };
}

struct UnderCount {
  std::string name;
  std::function<void(IldaBuilder &)> build;
  int32_t options;
  int32_t frames;
  // A frame of the movie and the number of the file's frame whose point it holds.
  std::vector<std::pair<int32_t, int>> holds;
  const char *words;
};

void PrintTo(const UnderCount &row, std::ostream *out) { *out << row.name; }

constexpr const char *kNoMoreFrames = "frames from 65535 on cannot be held (65535 frames is the most a movie holds)";

std::vector<UnderCount> UnderCounts() {
  std::vector<UnderCount> rows;
  const auto everyFrame = [](int frames) {
    std::vector<std::pair<int32_t, int>> holds;
    for (int f = 0; f < frames; ++f) {
      holds.emplace_back(f, f);
    }
    return holds;
  };
  for (const auto &[options, suffix] :
       {std::pair{int32_t{0}, "NoOption"}, std::pair{kEveryReadOption, "EveryOption"}}) {
    const std::string tail = std::string("_") + suffix;
    rows.push_back({"ShortByOne" + tail, Numbered(2, {0, 1, 2}), options, 3, everyFrame(3), ""});
    rows.push_back({"ShortByTwo" + tail, Numbered(2, {0, 1, 2, 3}), options, 4, everyFrame(4), ""});
    rows.push_back({"ShortByThree" + tail, Numbered(2, {0, 1, 2, 3, 4}), options, 5, everyFrame(5), ""});
    rows.push_back({"ShortByFarFromTheFirstNumber" + tail,
                    Run(1, 500, 300),
                    options,
                    300,
                    {{0, 500}, {1, 501}, {150, 650}, {299, 799}},
                    ""});
    rows.push_back({"TwoAhead" + tail,
                    Numbered(2, {0, 1, 3}),
                    options,
                    2,
                    {{0, 0}, {1, 3}},
                    "frame numbers beyond the header's total of 2"});
    rows.push_back({"TwoAheadOfAFrameAdded" + tail,
                    Numbered(2, {0, 1, 2, 4}),
                    options,
                    3,
                    {{0, 0}, {1, 1}, {2, 4}},
                    "frame numbers beyond the 3 frames held (the header's total is 2)"});
    rows.push_back({"OnePastAfterTwoAhead" + tail,
                    Numbered(2, {0, 1, 3, 2}),
                    options,
                    3,
                    {{0, 0}, {1, 3}, {2, 2}},
                    "frame numbers beyond the header's total of 2"});
  }
  // Signed frame numbers from -32768 to 32767 are 65536 frames apart from
  // the first; read unsigned, the same numbers start at 32768.
  rows.push_back({"SignedNumbersPastTheMost_NoOption",
                  Run(32767, -32768, 65536),
                  0,
                  65535,
                  {{0, -32768}, {65533, 32765}, {65534, 32767}},
                  kNoMoreFrames});
  rows.push_back({"SignedNumbersPastTheMost_TrueColour",
                  Run(32767, -32768, 65536),
                  QLN_READ_TRUE_COLOR,
                  65535,
                  {{0, -32768}, {65534, 32767}},
                  kNoMoreFrames});
  for (const auto &[options, suffix] :
       {std::pair{int32_t{QLN_READ_FULL_COUNTS}, "FullCounts"}, std::pair{kEveryReadOption, "EveryOption"}}) {
    const std::string tail = std::string("_") + suffix;
    rows.push_back({"OnePastAFullTotal" + tail,
                    Run(65535, 0, 65536),
                    options,
                    65535,
                    {{0, 0}, {65533, 65533}, {65534, 65535}},
                    kNoMoreFrames});
    rows.push_back({"ShortByAllButOne" + tail,
                    Run(1, 0, 65536),
                    options,
                    65535,
                    {{0, 0}, {1, 1}, {32768, 32768}, {65534, 65535}},
                    kNoMoreFrames});
    rows.push_back({"AFullTotal" + tail, Run(65535, 0, 65535), options, 65535, {{65534, 65534}}, ""});
  }
  return rows;
}

class UnderCountedFrames : public LibraryTest, public testing::WithParamInterface<UnderCount> {};

TEST_P(UnderCountedFrames, EachFrameOnePastIsAddedUpToTheMostAMovieHolds) {
  const UnderCount &c = GetParam();
  IldaBuilder file;
  c.build(file);
  ASSERT_GE(q.SetReadOptions(c.options), 0);
  const int32_t slot = Load("short.ild", file.Bytes());
  ASSERT_EQ(slot, 0);
  EXPECT_STREQ(q.GetLastError(), c.words);
  ASSERT_EQ(q.GetNumOfMovieFrames(slot), c.frames);
  for (const auto &[frame, number] : c.holds) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    ASSERT_EQ(q.GetPointsOfFrame(slot, frame), 1);
    const MoviePoint point = q.GetPoint(slot, frame, 0);
    EXPECT_EQ(point.X, Bits(number)) << "the point of the frame numbered " << number;
    EXPECT_EQ(point.FrameNr, static_cast<int16_t>(frame));
  }
  EXPECT_EQ(q.GetPointsOfFrame(slot, c.frames), -1);
  EXPECT_TRUE(IsNoPoint(q.GetPoint(slot, c.frames, 0)));
}

INSTANTIATE_TEST_SUITE_P(Files, UnderCountedFrames, testing::ValuesIn(UnderCounts()), CaseName());

}  // namespace
}  // namespace qln::test
