#pragma once

// The machine's load average over the last minute, printed beside a benchmark's figures: other
// work on the machine slows every side of a measurement.
#include <cstdio>

inline double LoadAverage()
{
    double load = 0;
    if (std::FILE *file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = 0;
        std::fclose(file);
    }
    return load;
}
