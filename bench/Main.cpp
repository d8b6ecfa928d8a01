/*
 * Runs the registered benchmarks while a test application exists around them.
 */
#include "support/TestApplication.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const TestApplication application;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
