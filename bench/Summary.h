// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace qln::bench {

// The work of one iteration, shown as a rate beside its time: `work` units
// per iteration, counted in `scale`s of `unit` per second.
struct Rate {
  double work = 0;
  double scale = 1;
  std::string unit;
};

// The figures the suite exists for. Each compares a measurement with a
// baseline taken in the same run, so the ratio holds on a noisy machine
// where the absolute times do not.
class Summary {
 public:
  // `measured` and `baseline` name benchmarks; the ratio is of their median
  // times per iteration. A target of 0 means none.
  struct Ratio {
    std::string figure;
    std::string measured;
    std::string baseline;
    double target;
    Rate rate;
  };

  enum class Check {
    AtMost,
    // Within `tolerance`, a fraction of the limit, either way.
    Near,
    // Shown beside the others, with no target of its own.
    None,
  };

  // A counter of one benchmark against a limit (another counter of it when
  // `limitCounter` is set, else `limit`).
  struct Limit {
    std::string figure;
    std::string benchmark;
    std::string counter;
    std::string limitCounter;
    double limit = 0;
    std::string unit;
    Check check = Check::AtMost;
    double tolerance = 0;
  };

  void AddRatio(std::string figure, std::string measured, std::string baseline, double target, Rate rate = {}) {
    ratios_.push_back({std::move(figure), std::move(measured), std::move(baseline), target, std::move(rate)});
  }
  void AddLimit(Limit limit) { limits_.push_back(std::move(limit)); }

  // Prints the table once the benchmarks have reported through `Collector`.
  void Print(std::ostream &out, bool markdown) const;

  // The medians (or the single runs) of every benchmark, by name.
  struct Result {
    double nanosecondsPerIteration = 0;
    benchmark::UserCounters counters;
    std::string error;
  };
  std::map<std::string, Result> &Results() { return results_; }

 private:
  std::vector<Ratio> ratios_;
  std::vector<Limit> limits_;
  std::map<std::string, Result> results_;
};

// The console reporter, also keeping each benchmark's median for the Summary.
class Collector : public benchmark::ConsoleReporter {
 public:
  explicit Collector(Summary &summary) : summary_(summary) {}
  void ReportRuns(const std::vector<Run> &runs) override;

 private:
  Summary &summary_;
};

}  // namespace qln::bench
