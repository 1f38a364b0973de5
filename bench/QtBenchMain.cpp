// SPDX-License-Identifier: MIT
// The main of the benchmarks of Quillscope's parts that hand their results
// back through Qt's event loop, or need its application object.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

int main(int argc, char **argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
