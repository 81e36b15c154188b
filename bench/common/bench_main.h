// The main of a benchmark program of game code: the console's main thread prepares what the
// benchmarks measure, runs the benchmarks named on the command line and tears down.
#pragma once

#include <benchmark/benchmark.h>

#include "bench/common/on_core.h"

namespace bench {

// The command line, for the benchmark library.
struct Args {
  int argc;
  char** argv;
};

// Runs the benchmarks the command line names (from the console's main thread).
inline void runBenchmarks(Args& a) {
  benchmark::Initialize(&a.argc, a.argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

// Runs thread(args) as the main thread of a fresh console; the program's exit status.
inline int consoleMain(int argc, char** argv, void (*thread)(Args&)) {
  Args a{argc, argv};
  onCore([&] { thread(a); });
  return 0;
}

}  // namespace bench
