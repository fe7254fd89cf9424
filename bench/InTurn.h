#pragma once

// Two sides of a benchmark timed alike: the median wall time of runs, and two sides taken in turn
// (A, B, A, B ...) with the ratio of each round, its median and its spread.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double medianMs(int aRuns, const std::function<void()> &aRun)
{
    std::vector<double> times;
    for (int i = 0; i < aRuns; ++i) {
        const auto started = Clock::now();
        aRun();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Two sides timed in turn: the median wall time of each (ms), and the ratio first / second of
// each round, its median and its spread (the middle half of the rounds, lower to upper quartile).
struct TInTurn
{
    double First = 0;
    double Second = 0;
    double Ratio = 0;
    double RatioLow = 0;
    double RatioHigh = 0;
};

// Runs aFirst and aSecond in turn aRuns times (A, B, A, B ...).
inline TInTurn inTurn(int aRuns, const std::function<void()> &aFirst, const std::function<void()> &aSecond)
{
    std::vector<double> first, second, ratios;
    for (int i = 0; i < aRuns; ++i) {
        auto started = Clock::now();
        aFirst();
        first.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        started = Clock::now();
        aSecond();
        second.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        ratios.push_back(second.back() > 0 ? first.back() / second.back() : 0);
    }
    const auto at = [](std::vector<double> &aValues, std::size_t aIndex) {
        std::nth_element(aValues.begin(), aValues.begin() + static_cast<std::ptrdiff_t>(aIndex), aValues.end());
        return aValues[aIndex];
    };
    const std::size_t n = ratios.size();
    return {at(first, n / 2), at(second, n / 2), at(ratios, n / 2), at(ratios, n / 4), at(ratios, (3 * n) / 4)};
}

// The medians of inTurn alone, in milliseconds.
inline std::pair<double, double> medianMsInTurn(int aRuns, const std::function<void()> &aFirst,
                                                const std::function<void()> &aSecond)
{
    const TInTurn timed = inTurn(aRuns, aFirst, aSecond);
    return {timed.First, timed.Second};
}

} // namespace bench
