#pragma once
// The entry point of every benchmark program: the process is set up as the
// app's is at start (base::applyStartUpSettings), then the benchmarks run.
//
// KOVI_BENCH_HEAP compares heap settings on one path: "glibc" leaves glibc's
// defaults, "trim-only" keeps freed heap by the trim threshold alone (which
// also fixes the threshold for mapping large blocks at 128 KiB). Unset, the
// app's own setting applies.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/base/Heap.hpp"

namespace kovi::bench {

inline int runAsTheAppRuns(int argc, char** argv) {
    const char* heap = std::getenv("KOVI_BENCH_HEAP");
    const std::string variant = heap ? heap : "";
    if (variant == "glibc") {
        std::cerr << "heap: glibc's defaults" << std::endl;
    } else if (variant == "trim-only") {
        std::cerr << "heap: trim threshold alone" << std::endl;
        mallopt(M_TRIM_THRESHOLD, static_cast<int>(base::kDefaultKeptHeap));
    } else {
        base::applyStartUpSettings();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace kovi::bench
