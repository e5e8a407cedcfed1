// Ratios between benchmarks of one run, printed after the results.
#pragma once

struct BenchRatio {
  const char* numerator;
  const char* denominator;
  const char* label;
};

// Adds a table of ratios to the list printed by the suite's main.
int RegisterBenchRatios(const BenchRatio* ratios, int count);
#define REGISTER_BENCH_RATIOS(table) \
  static const int table##Registered = RegisterBenchRatios(table, static_cast<int>(sizeof(table) / sizeof(table[0])))
