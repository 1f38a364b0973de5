// SPDX-License-Identifier: MIT
#include "bench/Summary.h"

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace qln::bench {
namespace {

// CPU time, which leaves out the time the thread waited for a processor on
// a shared machine; wall time where a benchmark asks for it (several threads).
double Nanoseconds(const benchmark::BenchmarkReporter::Run &run) {
  const double perIteration = run.run_name.time_type.empty() ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
  switch (run.time_unit) {
    case benchmark::kSecond:
      return perIteration * 1e9;
    case benchmark::kMillisecond:
      return perIteration * 1e6;
    case benchmark::kMicrosecond:
      return perIteration * 1e3;
    case benchmark::kNanosecond:
      break;
  }
  return perIteration;
}

std::string Fixed(double value, int decimals) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(decimals) << value;
  return text.str();
}

std::string Duration(double ns) {
  if (ns >= 1e6) {
    return Fixed(ns / 1e6, 2) + " ms";
  }
  if (ns >= 1e3) {
    return Fixed(ns / 1e3, 2) + " us";
  }
  return Fixed(ns, 1) + " ns";
}

struct Row {
  std::string figure, measured, baseline, ratio, target, verdict;
};

void PrintRows(std::ostream &out, const std::vector<Row> &rows, bool markdown) {
  const Row header{"Figure", "Measured", "Baseline", "Ratio", "Target", "Met"};
  if (markdown) {
    auto line = [&](const Row &r) {
      out << "| " << r.figure << " | " << r.measured << " | " << r.baseline << " | " << r.ratio << " | " << r.target
          << " | " << r.verdict << " |\n";
    };
    line(header);
    out << "|---|---|---|---|---|---|\n";
    for (const Row &row : rows) {
      line(row);
    }
    return;
  }
  char text[512];
  auto line = [&](const Row &r) {
    std::snprintf(text, sizeof text, "%-52s %-28s %-28s %-7s %-8s %s\n", r.figure.c_str(), r.measured.c_str(),
                  r.baseline.c_str(), r.ratio.c_str(), r.target.c_str(), r.verdict.c_str());
    out << text;
  };
  line(header);
  for (const Row &row : rows) {
    line(row);
  }
}

Row LimitRow(const Summary::Limit &l, double value, double limit) {
  const std::string measured = Fixed(value, 2) + " " + l.unit;
  switch (l.check) {
    case Summary::Check::None:
      return {l.figure, measured, "-", "-", "-", "-"};
    case Summary::Check::Near: {
      const double ratio = value / limit;
      return {l.figure,
              measured,
              Fixed(limit, 2) + " " + l.unit,
              Fixed(ratio, 4),
              "+-" + Fixed(l.tolerance * 100, 1) + " %",
              std::abs(ratio - 1) <= l.tolerance ? "yes" : "NO"};
    }
    case Summary::Check::AtMost:
      break;
  }
  // A limit of nothing (no underrun) has no ratio to it.
  return {l.figure,
          measured,
          Fixed(limit, 2) + " " + l.unit,
          limit != 0 ? Fixed(value / limit, 2) : "-",
          limit != 0 ? "<= 1.0" : "0",
          value <= limit ? "yes" : "NO"};
}

}  // namespace

void Collector::ReportRuns(const std::vector<Run> &runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run &run : runs) {
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (!single && !median && !run.error_occurred) {
      continue;
    }
    Summary::Result &result = summary_.Results()[run.run_name.str()];
    if (run.error_occurred) {
      result.error = run.error_message;
      continue;
    }
    result.nanosecondsPerIteration = Nanoseconds(run);
    result.counters = run.counters;
  }
}

void Summary::Print(std::ostream &out, bool markdown) const {
  std::vector<Row> rows;
  auto find = [this](const std::string &name) -> const Result * {
    const auto it = results_.find(name);
    return it == results_.end() ? nullptr : &it->second;
  };
  for (const Ratio &r : ratios_) {
    const Result *measured = find(r.measured);
    const Result *baseline = find(r.baseline);
    if (measured == nullptr || baseline == nullptr) {
      continue;  // filtered out of this run
    }
    if (!measured->error.empty() || !baseline->error.empty()) {
      rows.push_back({r.figure, measured->error, baseline->error, "-", "-", "error"});
      continue;
    }
    auto show = [&r](const Result &result) {
      std::string text = Duration(result.nanosecondsPerIteration);
      if (r.rate.work > 0) {
        text += " (" + Fixed(r.rate.work / result.nanosecondsPerIteration * 1e9 / r.rate.scale, 0) + " " + r.rate.unit +
                ")";
      }
      return text;
    };
    const double ratio = measured->nanosecondsPerIteration / baseline->nanosecondsPerIteration;
    rows.push_back({r.figure, show(*measured), show(*baseline), Fixed(ratio, 2),
                    r.target > 0 ? "<= " + Fixed(r.target, 1) : "-",
                    r.target > 0 ? (ratio <= r.target ? "yes" : "NO") : "-"});
  }
  for (const Limit &l : limits_) {
    const Result *result = find(l.benchmark);
    if (result == nullptr) {
      continue;
    }
    const auto value = result->counters.find(l.counter);
    const auto bound = l.limitCounter.empty() ? result->counters.end() : result->counters.find(l.limitCounter);
    if (!result->error.empty() || value == result->counters.end()) {
      rows.push_back({l.figure, result->error, "-", "-", "-", "error"});
      continue;
    }
    const double limit = bound != result->counters.end() ? bound->second.value : l.limit;
    const double v = value->second.value;
    rows.push_back(LimitRow(l, v, limit));
  }
  PrintRows(out, rows, markdown);
}

}  // namespace qln::bench
