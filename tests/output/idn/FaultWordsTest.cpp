// SPDX-License-Identifier: MIT
// The words an emulated unit writes for each mistake of its sender.
#include <gtest/gtest.h>

#include <string>

#include "output/idn/FaultWords.h"

namespace qln::output::idn {
namespace {

// One mistake and the exact words due for it. `name` becomes part of the test's name, so it must
// be unique and made of letters and digits.
struct WordsCase {
  const char *name;
  StreamFault fault;
  const char *part;
  const char *what;
};

// GoogleTest finds this by the type of its argument and prints the row's name instead of its raw
// bytes.
void PrintTo(const WordsCase &row, std::ostream *out) { *out << row.name; }

class FaultWordsTest : public testing::TestWithParam<WordsCase> {};

// Builds the words from the fault alone and compares both halves in full, so a change of wording
// must be made in the table too.
TEST_P(FaultWordsTest, SayWhereAndWhat) {
  const WordsCase &c = GetParam();
  const FaultWords words(c.fault);
  EXPECT_EQ(words.Part(), c.part);
  EXPECT_EQ(words.What(), c.what);
}

// Fields left out are zero, hence "channel 0" in rows that give no channel. Sequences are compared
// modulo 65536: from 65534 to 1 is 3 ahead, so 3 packets are lost, while from 10 to 8 is 65534
// ahead, which is told as 2 behind.
const WordsCase kWordsCases[] = {
    {"AFrameOfOneSample",
     {.kind = Fault::ShortFrame, .channelId = 2, .expected = 2, .got = 1},
     "frame",
     "channel 2: a frame of 1 sample, which a unit drops: it takes 2 at the least"},
    {"AFrameThatTakesNoTime",
     {.kind = Fault::ZeroDuration, .got = 300},
     "chunk",
     "channel 0: 300 samples that take 0 us, which a unit drops"},
    {"AShortWave",
     {.kind = Fault::ShortWave, .expected = 200, .got = 33},
     "wave",
     "channel 0: a chunk of 33 us, which a unit drops: it takes 200 us at the least"},
    {"NoColour",
     {.kind = Fault::NoColour, .channelId = 63},
     "configuration",
     "channel 63: its samples carry no colour, so nothing it is sent can be seen"},
    {"PacketsLost",
     {.kind = Fault::SequenceGap, .expected = 0xFFFE, .got = 1},
     "packet",
     "sequence 1 came where 65534 was due: 3 packets lost on the way"},
    {"APacketOutOfOrder",
     {.kind = Fault::SequenceGap, .expected = 10, .got = 8},
     "packet",
     "sequence 8 came where 10 was due: 2 behind, out of order"},
    {"ATimestampBackwards",
     {.kind = Fault::TimestampBackwards, .channelId = 1, .expected = 7040000, .got = 7000000},
     "channel message",
     "channel 1: stamped 7000000 us, 40000 us before the 7040000 us it had reached"},
    {"ASilentSender",
     {.kind = Fault::SilentSender},
     "session",
     "nothing came for 1000 ms: the session ended and its channels closed, as its sender has gone"},
};

// Names each test after its row, so that a failure names the fault and not an index.
INSTANTIATE_TEST_SUITE_P(Faults, FaultWordsTest, testing::ValuesIn(kWordsCases),
                         [](const testing::TestParamInfo<WordsCase> &row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qln::output::idn
