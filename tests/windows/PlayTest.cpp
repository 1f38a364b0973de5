// SPDX-License-Identifier: MIT
// Quillon.dll playing a movie through Winsock, as a Windows caller
// plays it, into the DAC emulator that the test script started on this
// machine: windows_play_test URL. Every point of the movie reaches it.
#include <windows.h>

#include <cstdio>
#include <string>

#include "BoundExports.h"
#include "Check.h"
#include "fixtures/IldaBuilder.h"
#include "support/TempDir.h"

namespace qln::wintest {
namespace {

std::int32_t QLN_CALL AnswerYes(const char *, const char *, std::int32_t, void *) { return 1; }

test::IldaBuilder Movie() {
  test::IldaBuilder movie;
  std::vector<test::IldaBuilder::Point> points;
  for (int i = 0; i < 500; ++i) {
    points.push_back({static_cast<std::int16_t>(60 * i - 15000), static_cast<std::int16_t>(-30 * i), 0, 0,
                      static_cast<std::uint8_t>(i % 50 + 1)});
  }
  movie.Frame3D({.totalFrames = 1}, points).EndHeader();
  return movie;
}

}  // namespace
}  // namespace qln::wintest

int main(int argc, char **argv) {
  using namespace qln::wintest;
  QLN_CHECK(argc == 2);
  const HMODULE library = LoadLibraryA("Quillon.dll");
  QLN_CHECK(library != nullptr);
  if (library == nullptr || argc != 2) {
    return Summary();
  }
  Quillon q;
  Bind(library, q);
  q.SetMessageHandler(&AnswerYes, nullptr);
  qln::test::TempDir folder;
  const std::int32_t slot = q.Readmovie(folder.Write("movie.ild", Movie().Bytes()).c_str());
  QLN_CHECK_EQ(slot, 0);
  const std::int32_t dac = q.OpenDac(argv[1]);
  QLN_CHECK_EQ(dac, 0);
  QLN_CHECK_EQ(q.SetDacSetting(dac, QLN_DAC_BLANKING, 0), QLN_OK);
  QLN_CHECK_EQ(q.SetDacSetting(dac, QLN_DAC_GUARD, 0), QLN_OK);
  const std::int32_t played = q.PlayOnDac(dac, slot, 0, -1, 2);
  QLN_CHECK_EQ(played, QLN_OK);
  if (played != QLN_OK) {
    std::printf("%s\n", q.GetLastError());
  }
  QLN_CHECK_EQ(q.GetDacStatus(dac, QLN_DAC_POINTS_SENT), 1000);
  QLN_CHECK_EQ(q.GetDacStatus(dac, QLN_DAC_UNDERRUNS), 0);
  QLN_CHECK_EQ(q.CloseDac(dac), 1);
  return Summary();
}
