// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
#pragma once
// Order statistics of a series of measurements, and the performance counter they are taken with.

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <vector>

// The value below which the fraction `p` (0..1) of the sorted series lies: nearest rank.
inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    std::size_t rank = static_cast<std::size_t>(p * static_cast<double>(values.size()) + 0.5);
    rank = std::min(std::max<std::size_t>(rank, 1), values.size());
    return values[rank - 1];
}

inline double median(const std::vector<double>& values)
{
    return percentile(values, 0.5);
}

inline double microsecondsPerTick()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1e6 / static_cast<double>(frequency.QuadPart);
}

inline long long ticksNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}
