#pragma once

#include "kycore/base/KyThreading.h"

// oneTBB has a function of this name, which Qt's keyword would erase.
#pragma push_macro("emit")
#undef emit
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>
#pragma pop_macro("emit")

/// Calls `body(begin, end)` for ranges that together cover 0 to `count`: on worker threads, or once on this thread
/// when the host has multi-threading off or the count is below the grain size.
template <class Index, class Body>
void parallelForRanges(Index count, int grainSize, const Body& body)
{
    if (count < 1)
        return;
    if (count < static_cast<Index>(grainSize) || !kyIsMultiThreadingEnabled()) {
        body(Index(0), count);
        return;
    }
    tbb::parallel_for(tbb::blocked_range<Index>(0, count, grainSize),
                      [&](const tbb::blocked_range<Index>& range) { body(range.begin(), range.end()); });
}

/// Calls `body(index)` for each index below `count`, spread over threads as by parallelForRanges.
template <class Index, class Body>
void parallelFor(Index count, int grainSize, const Body& body)
{
    parallelForRanges(count, grainSize, [&](Index begin, Index end) {
        for (Index index = begin; index < end; ++index)
            body(index);
    });
}
